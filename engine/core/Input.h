#pragma once

#include "engine/core/Vector2.h"

namespace engine {

// A pointer event in reference coordinates (720x1280, origin top-left).
struct InputEvent {
  // Suspend: the game went to the background (Engine::Suspend).
  enum class Kind { PointerDown, PointerUp, PointerMove, Wheel, Key, Suspend };
  enum class KeyCode { None, Back };

  Kind kind = Kind::PointerMove;
  Vector2 position;
  float wheel = 0;  // positive scrolls content up (towards the start)
  KeyCode key = KeyCode::None;
};

}  // namespace engine
