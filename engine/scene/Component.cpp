/*
 * Passes a component's enabling and routines on to the world. Enabling and stopping tolerate there
 * being no running world, while starting a routine asks for the current one.
 */
#include "engine/scene/Component.h"

#include "engine/core/Log.h"
#include "engine/scene/World.h"

namespace engine {

Component::Component() = default;
Component::~Component() = default;

const std::string& Component::name() const {
  // Returned by reference, so the empty name must outlive the call.
  static const std::string none;
  return object_ ? object_->name() : none;
}

std::string Component::Describe() const {
  return std::string(TypeName()) + (object_ ? " on '" + object_->GetPath() + "'" : std::string(" on no object"));
}

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  // Stored before the world is told, so that a refresh can see the new value.
  enabled_ = enabled;
  if (World* world = World::IfRunning()) {
    world->NoteTreeChange();
    world->RefreshComponent(this);
  }
}

void Component::DeclareFields(FieldVisitor&) {}

int Component::StartRoutine(std::function<bool()> step) {
  return World::Current().StartRoutine(this, std::move(step));
}

void Component::StopRoutine(int routine) {
  if (World* world = World::IfRunning()) world->StopRoutine(routine);
}

void Component::StopAllRoutines() {
  if (World* world = World::IfRunning()) world->StopRoutinesOf(this);
}

}  // namespace engine
