#pragma once

#include <string>

#include "engine/core/Json.h"
#include "engine/scene/FieldVisitor.h"
#include "engine/scene/Ref.h"

namespace engine {

class SceneObject;

// Any JSON value, kept as written (an action's argument).
template <>
struct FieldCodec<engine::Json> {
  static void Read(const engine::Json& j, engine::Json& v, LoadContext&) { v = j; }
  static engine::Json Write(const engine::Json& v) { return v; }
};

// A callback set in data: a registered action (UIActions) run on a target
// object, with an optional argument:
//   {"target": {"ref": "Card"}, "call": "engine.Animator.SetTrigger", "argument": "close"}
// Without a target the action runs on the object that owns the event.
struct PersistentCall {
  Ref<SceneObject> target;
  std::string call;
  engine::Json argument;

  void DeclareFields(FieldVisitor& v);
  // Throws with a message naming the action when it cannot run.
  void Run(SceneObject* self) const;
};

}  // namespace engine
