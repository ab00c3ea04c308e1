#pragma once

#include "engine/core/Vector2.h"

namespace engine {

// A pointer event in reference coordinates (720x1280, origin top-left), a
// key, or news of the window. A platform's input source reports positions in
// window points, which the engine maps before anything else sees them.
struct InputEvent {
  // Suspend: the game went out of sight (minimised, to the background):
  // the engine's suspend (Engine::Suspend), sound paused, nothing drawn.
  // Resume: back in sight. Redraw: the window lost its picture (exposed, a
  // drawing context restored). Resize: the drawable area changed.
  enum class Kind { PointerDown, PointerUp, PointerMove, Wheel, Key, Suspend, Resume, Redraw, Resize };
  // Back: Escape, or a phone's back gesture. The rest move and press the
  // keyboard focus (Tab with shift goes backwards).
  enum class KeyCode { None, Back, Tab, Enter, Space, Up, Down, Left, Right };

  // Held down, only the moving keys repeat; a press or a back is one.
  static bool RepeatsWhenHeld(KeyCode key) { return key != KeyCode::Back && key != KeyCode::Enter && key != KeyCode::Space; }
  // The key of that number in KeyCode (how a platform without key names of
  // ours, the browser's page, sends them); None for a number that is none.
  static KeyCode KeyFromNumber(int number) {
    return number > int(KeyCode::None) && number <= int(KeyCode::Right) ? KeyCode(number) : KeyCode::None;
  }

  Kind kind = Kind::PointerMove;
  Vector2 position;
  float wheel = 0;  // positive scrolls content up (towards the start)
  KeyCode key = KeyCode::None;
  bool shift = false;  // with a key: shift was held
};

}  // namespace engine
