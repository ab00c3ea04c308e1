#include "engine/ui/UIEvent.h"

#include "engine/scene/SceneObject.h"

namespace engine::detail {

namespace {
std::string Of(const SceneObject* self) { return self ? " of '" + self->GetPath() + "'" : std::string(); }
}  // namespace

std::string DescribeCall(const PersistentCall& call, const SceneObject* self) {
  return "the call " + call.call + Of(self);
}

std::string DescribeCallback(const SceneObject* self) { return "a callback" + Of(self); }

ListenerId NextListenerId() {
  // Never reused within a process, so a stale id can never remove a
  // listener added later.
  static ListenerId last = 0;
  return ++last;
}

}  // namespace engine::detail
