/*
 * Keeps a list of entries, each pairing an event kind with callbacks, and runs those that match an
 * incoming event.
 */
#include "engine/ui/EventTrigger.h"

#include "engine/scene/FieldVisitor.h"

namespace engine {

void EventTrigger::Entry::DeclareFields(FieldVisitor& v) {
  v.Field("eventID", eventID);
  v.Field("callback", callback);
}

void EventTrigger::DeclareFields(FieldVisitor& v) {
  Component::DeclareFields(v);
  v.Field("triggers", triggers);
}

// Adds a new entry even when the kind already has one, so listeners of one kind run in the order
// they were added.
ListenerId EventTrigger::AddListener(EventTriggerType kind, std::function<void(const PointerEventData&)> callback) {
  Entry entry;
  entry.eventID = kind;
  // The id is taken before the entry is moved into the list.
  ListenerId id = entry.callback.AddListener(std::move(callback));
  triggers.push_back(std::move(entry));
  return id;
}

bool EventTrigger::HandlesPointerEvent(EventTriggerType kind) const {
  for (auto& e : triggers)
    if (e.eventID == kind) return true;
  return false;
}

void EventTrigger::OnPointerEvent(EventTriggerType kind, const PointerEventData& data) {
  // Copies: a callback may append entries (moving the list) or change them.
  std::vector<UIEvent<const PointerEventData&>> run;
  for (auto& e : triggers)
    if (e.eventID == kind) run.push_back(e.callback);
  for (auto& callback : run) callback.Invoke(sceneObject(), data);
}

}  // namespace engine
