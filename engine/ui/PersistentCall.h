#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/FieldCodecFwd.h"
#include "engine/scene/Ref.h"

namespace engine {

class SceneObject;

// A callback set in data: a registered action (UIActions) run on a target
// object, with an optional argument:
//   {"target": {"ref": "Card"}, "call": "engine.Animator.SetTrigger", "argument": "close"}
// Without a target the action runs on the object that owns the event.
struct PersistentCall {
  Ref<SceneObject> target;
  std::string call;

  // The argument as written (null when there is none).
  const engine::Json& argument() const;
  void SetArgument(const engine::Json& value);

  void DeclareFields(FieldVisitor& v);
  // Throws with a message naming the action when it cannot run.
  void Run(SceneObject* self) const;

  // An event's list of calls, as its field in data.
  static void ReadList(const engine::Json& j, std::vector<PersistentCall>& calls, LoadContext& ctx);
  static void WriteList(const std::vector<PersistentCall>& calls, engine::Json& out);

 private:
  // Shared, never changed in place: events copy their calls on every Invoke.
  std::shared_ptr<const engine::Json> argument_;
};

}  // namespace engine
