#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <iterator>
#include <type_traits>
#include <vector>

#include "engine/core/Enum.h"
#include "engine/core/Event.h"
#include "korvane/core/ConsoleDebugger.h"

namespace Korvane {

// A state machine over the declared values of an enumeration (declared with
// ENGINE_ENUM, whose names the messages use). A change runs, in this order:
// the exit actions of the old state, the change event (old, new), the enter
// actions of the new state; by then currentState() already reads the new
// state. States with rules may only go to the states their rule lists; a
// state without rules may go anywhere.
template <class T>
class EnumStateMachine {
  static_assert(std::is_enum_v<T> && engine::HasEnumTraits<T>::value,
                "EnumStateMachine needs an enumeration declared with ENGINE_ENUM");

  static constexpr bool DistinctValues() {
    const auto& entries = engine::EnumTraits<T>::entries;
    for (size_t i = 0; i < std::size(entries); ++i)
      for (size_t j = i + 1; j < std::size(entries); ++j)
        if (entries[i].value == entries[j].value) return false;
    return true;
  }
  // Two names for one value would share one entry and its actions.
  static_assert(DistinctValues(), "EnumStateMachine needs an enumeration whose values are distinct");

 public:
  using Action = std::function<void()>;
  using OnChangeStateDelegate = std::function<void(T prevState, T nextState)>;
  // Shared with the caller on purpose: whoever holds the set can widen or
  // narrow the rule later.
  using StateSet = std::shared_ptr<std::set<T>>;

  EnumStateMachine() {
    for (const auto& entry : engine::EnumTraits<T>::entries) {
      OnEnterStateDict[T(entry.value)];
      OnExitStateDict[T(entry.value)];
    }
  }
  explicit EnumStateMachine(T defaultState) : EnumStateMachine() { currentState_ = defaultState; }
  virtual ~EnumStateMachine() = default;

  engine::Event<T, T> OnChangeStateEvent;
  std::map<T, std::vector<Action>> OnEnterStateDict;
  std::map<T, std::vector<Action>> OnExitStateDict;
  std::map<T, StateSet> StateRulesDict;

  T currentState() const { return currentState_; }

  virtual bool SafeChangeState(T nextState) {
    auto rule = StateRulesDict.find(currentState_);
    if (rule != StateRulesDict.end()) {
      if (!rule->second || !rule->second->count(nextState)) {
        ConsoleDebugger::LogErrorFormat("Cannot Change to State from {0} to {1}", currentState_, nextState);
        return false;
      }
      ChangeState(nextState);
      return true;
    }
    ConsoleDebugger::LogWarningFormat("{0} state has no rule, assume safe to change state to {1}", currentState_,
                                      nextState);
    ChangeState(nextState);
    return true;
  }

  virtual void ForceChangeState(T nextState) { ChangeState(nextState); }

  // The first rule of a state stays; rules are never replaced.
  void AddStateRules(T state, StateSet allowedStates) {
    if (StateRulesDict.count(state)) {
      ConsoleDebugger::LogErrorFormat("{0} state rules already defined!", state);
      return;
    }
    StateRulesDict.emplace(state, std::move(allowedStates));
  }
  void AddStateRules(T state, std::set<T> allowedStates) {
    AddStateRules(state, std::make_shared<std::set<T>>(std::move(allowedStates)));
  }

  // Actions run in the order they were registered, once per registration.
  void RegisterOnEnter(T state, Action func) { OnEnterStateDict[state].push_back(std::move(func)); }
  void RegisterOnExit(T state, Action func) { OnExitStateDict[state].push_back(std::move(func)); }
  void Register(T state, Action onEnter, Action onExit) {
    RegisterOnEnter(state, std::move(onEnter));
    RegisterOnExit(state, std::move(onExit));
  }

 protected:
  T currentState_ = T(0);

 private:
  // The one path by which the state changes. A change to the current state is
  // a change like any other.
  void ChangeState(T nextState) {
    T prevState = currentState_;
    currentState_ = nextState;
    Run(OnExitStateDict, prevState);
    OnChangeStateEvent(prevState, nextState);
    Run(OnEnterStateDict, nextState);
  }

  // Runs the actions registered when the change began: an action that
  // registers another only adds it for later changes.
  static void Run(const std::map<T, std::vector<Action>>& dict, T state) {
    auto it = dict.find(state);
    if (it == dict.end()) return;
    std::vector<Action> snapshot = it->second;
    for (const auto& action : snapshot)
      if (action) action();
  }
};

}  // namespace Korvane
