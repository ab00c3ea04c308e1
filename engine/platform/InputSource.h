#pragma once

#include <vector>

#include "engine/core/Input.h"

namespace engine {

// Where the player's input comes from. Positions are in window points (CSS
// pixels in a browser); the engine maps them onto the reference area.
class InputSource {
 public:
  virtual ~InputSource() = default;

  // Appends what happened since the last call.
  virtual void Poll(std::vector<InputEvent>& out) = 0;
};

}  // namespace engine
