#pragma once

#include <string>

namespace engine {

class SceneObject;

// The screen as a screen reader reads it, for a platform that can give
// one the real thing (the browser's page builds buttons and paragraphs
// from it): what the text mode prints, from the same queries
// (ScreenQuery), so what is read and what is drawn never disagree.
//
// Describe() is a JSON object:
//   {"items": [...], "focused": ID}
// items in reading order, each a text {"text": "...", "heading": true|false}
// or a control {"id": ID, "name": "Start"} (the name is the button's label
// and what else it shows, as the text mode lists it; a slider is two
// controls, "Lower music" {"step": -1} and "Raise music" {"step": 1}, with
// the slider's id). ID is the object's id, 0 for no focus.
// With no engine running, or one without a UI, there is nothing to read
// ("") and nothing to press.
class ScreenMirror {
 public:
  static std::string Describe();
  // Presses a control as keyboard play does: focused, then pressed (a
  // slider stepped by `step`). False when it is no longer in reach.
  static bool Press(int id, int step);
  // Moves the keyboard focus to a control (a screen reader moved there).
  static bool Focus(int id);
};

}  // namespace engine
