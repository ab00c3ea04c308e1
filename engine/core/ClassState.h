#pragma once

#include <functional>
#include <memory>

namespace engine {

// Class-wide state (a registry's current instance, a singleton's flags)
// belongs to the running engine: it is made on first use and dropped when
// the engine is torn down, so tests can run many engines in one process.
class ClassStates {
 public:
  static void OnReset(std::function<void()> reset);
  // Drops every piece of class-wide state; called by the engine's teardown.
  static void ResetAll();
};

template <class T>
T& ClassState() {
  static std::unique_ptr<T> slot;
  if (!slot) {
    slot = std::make_unique<T>();
    ClassStates::OnReset([] { slot.reset(); });
  }
  return *slot;
}

}  // namespace engine
