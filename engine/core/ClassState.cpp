#include "engine/core/ClassState.h"

#include <vector>

namespace engine {

namespace {
std::vector<std::function<void()>>& Resets() {
  static std::vector<std::function<void()>> resets;
  return resets;
}
}  // namespace

void ClassStates::OnReset(std::function<void()> reset) { Resets().push_back(std::move(reset)); }

void ClassStates::ResetAll() {
  // A destructor may touch other class-wide state, which then registers a
  // new reset; run until nothing is left.
  while (!Resets().empty()) {
    auto resets = std::move(Resets());
    Resets().clear();
    for (auto& r : resets) r();
  }
}

}  // namespace engine
