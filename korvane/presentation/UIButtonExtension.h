#pragma once

#include <functional>

#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"

namespace Korvane {

// How screens attach their click handlers. Handlers added here carry an
// identity (the returned id) so each can be removed on its own; calls set in
// the template's onClick are never touched. An empty or destroyed button
// throws the engine's null reference error, as a missing template reference
// should.
class UIButtonExtension {
 public:
  // Adds to the button's handlers; those already there stay.
  static engine::ListenerId SetOnClickCallback(const engine::Ref<engine::Button>& button,
                                               std::function<void()> callback);
  // False when the button has no handler with that id.
  static bool RemoveOnClickCallback(const engine::Ref<engine::Button>& button, engine::ListenerId callback);
  // Removes every handler added at run time.
  static void RemoveAllCallbacks(const engine::Ref<engine::Button>& button);
};

}  // namespace Korvane
