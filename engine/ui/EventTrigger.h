#pragma once

#include <functional>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/ui/IPointerHandler.h"
#include "engine/ui/UIEvent.h"

namespace engine {

// Callbacks per pointer event kind ("engine.EventTrigger"):
//   "triggers": [{"eventID": "PointerDown", "callback": [calls...]}, ...]
// It takes only the kinds it has entries for, so an entry-less trigger on a
// label does not swallow its button's clicks. Entries may be appended at run
// time (triggers.push_back), also while an event is being delivered; each
// event runs the entries that existed when it arrived, in list order.
class EventTrigger : public Component, public IPointerHandler {
  ENGINE_TYPE(EventTrigger, "engine.EventTrigger")

  struct Entry {
    EventTriggerType eventID = EventTriggerType::PointerClick;
    UIEvent<const PointerEventData&> callback;
    void DeclareFields(FieldVisitor& v);
  };
  std::vector<Entry> triggers;

  void DeclareFields(FieldVisitor& v) override;

  // Appends an entry with one run-time callback.
  ListenerId AddListener(EventTriggerType kind, std::function<void(const PointerEventData&)> callback);

  bool HandlesPointerEvent(EventTriggerType kind) const override;
  void OnPointerEvent(EventTriggerType kind, const PointerEventData& data) override;
};

}  // namespace engine
