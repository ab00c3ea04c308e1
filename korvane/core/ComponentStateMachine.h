#pragma once

#include <memory>

#include "engine/scene/Component.h"
#include "engine/scene/FieldVisitor.h"
#include "korvane/core/ConsoleDebugger.h"
#include "korvane/core/EnumStateMachine.h"

namespace Korvane {

// A component that owns an EnumStateMachine, made at the component's
// creation. Subclasses give it its states, rules and actions; targetState
// and the two debug operations let a developer drive it by hand.
template <class T>
class ComponentStateMachine : public engine::Component {
 public:
  std::unique_ptr<EnumStateMachine<T>> stateMachine;

  void OnCreate() override { stateMachine = std::make_unique<EnumStateMachine<T>>(); }

  void DeclareFields(engine::FieldVisitor& v) override {
    engine::Component::DeclareFields(v);
    // Debug Change State
    v.Field("targetState", targetState);
  }

  // Enters targetState without a rule check.
  void ForceChangeState() {
    if (stateMachine) stateMachine->ForceChangeState(targetState);
  }
  void LogCurrentState() const {
    if (stateMachine) ConsoleDebugger::LogFormat("Current State: {0}", stateMachine->currentState());
  }

 protected:
  // Only subclasses are components of their own.
  ComponentStateMachine() = default;

  T targetState = T(0);
};

}  // namespace Korvane
