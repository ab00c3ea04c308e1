#pragma once

#include <set>
#include <vector>

#include "korvane/core/ConsoleDebugger.h"
#include "korvane/core/EnumStateMachine.h"

namespace Korvane {

// A stack of states over one EnumStateMachine, for a state pushed over
// another (a menu over a game) and popped back. The top of the stack is the
// machine's state once ResetStack has run; the bottom state is never popped.
// It has no way to read the state or to subscribe to changes: its actions
// are its signals.
template <class T>
class EnumStackStateMachine {
 public:
  using Action = typename EnumStateMachine<T>::Action;
  using StateSet = typename EnumStateMachine<T>::StateSet;

  EnumStackStateMachine() = default;
  // The default state is the machine's, not pushed on the stack.
  explicit EnumStackStateMachine(T defaultState) : stateMachine(defaultState) {}
  virtual ~EnumStackStateMachine() = default;

  void ResetStack(T firstState) {
    stateStack.clear();
    stateStack.push_back(firstState);
    stateMachine.ForceChangeState(firstState);
  }

  void SafePushState(T state) {
    if (stateMachine.SafeChangeState(state)) stateStack.push_back(state);
  }

  void ForcePushState(T state) {
    stateStack.push_back(state);
    stateMachine.ForceChangeState(state);
  }

  // A refused change back to the state below puts the popped state back, so
  // stack and state stay as they were.
  void SafePopState() {
    if (!CanPop()) return;
    T popped = stateStack.back();
    stateStack.pop_back();
    if (!stateMachine.SafeChangeState(stateStack.back())) stateStack.push_back(popped);
  }

  void ForcePopState() {
    if (!CanPop()) return;
    stateStack.pop_back();
    stateMachine.ForceChangeState(stateStack.back());
  }

  void AddStateRules(T state, StateSet allowedStates) { stateMachine.AddStateRules(state, std::move(allowedStates)); }
  void AddStateRules(T state, std::set<T> allowedStates) { stateMachine.AddStateRules(state, std::move(allowedStates)); }
  void RegisterOnEnter(T state, Action func) { stateMachine.RegisterOnEnter(state, std::move(func)); }
  void RegisterOnExit(T state, Action func) { stateMachine.RegisterOnExit(state, std::move(func)); }
  void Register(T state, Action onEnter, Action onExit) {
    stateMachine.Register(state, std::move(onEnter), std::move(onExit));
  }

 protected:
  EnumStateMachine<T> stateMachine;
  std::vector<T> stateStack;  // back() is the top

 private:
  bool CanPop() const {
    if (stateStack.size() < 2) {
      ConsoleDebugger::LogError("Stack not enough to pop state");
      return false;
    }
    return true;
  }
};

}  // namespace Korvane
