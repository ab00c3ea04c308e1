#pragma once

#include <functional>
#include <vector>

#include "engine/core/Input.h"
#include "engine/render/Rect.h"

namespace engine {

class DrawList;
class FontAtlas;
class SceneObject;

// Keyboard play: one focused control among what a finger could reach
// (ScreenQuery::FocusOrder, in reading order), shown by a ring once a
// focus key was used and hidden again by the next pointer press.
//   Tab, Shift+Tab  the next or previous control, round the ends
//   Down/Up         in a scrolling list, the next or previous item (the list
//                   scrolls to keep it in view); elsewhere as Tab/Shift+Tab
//   Right/Left      a slider's raise and lower steps; elsewhere as Down/Up
//   Enter, Space    presses the focused button as a finger at its middle
// When the focused control is covered by something that opened in front
// (a card, a popup), the focus goes to that one's first control and is
// given back to the covered one when what covered it has gone.
class KeyboardFocus {
 public:
  // How a press reaches the button: a finger's down and up at that point.
  using Press = std::function<void(Vector2)>;
  explicit KeyboardFocus(Press press) : press_(std::move(press)) {}

  // A focus key; false for a key it does not take.
  bool Handle(const InputEvent& event);
  // After each layout: keeps the focus on something reachable.
  void AfterLayout();
  // A finger or mouse took over: the ring goes until the next focus key.
  void PointerPressed();
  // Focuses a control (from the browser's mirror); nullptr clears the focus.
  void Focus(SceneObject* object);

  SceneObject* focused() const;
  // The ring is drawn.
  bool shown() const;
  // Changes since the last call that need the frame drawn again.
  bool TakeChanged();
  // Draws the ring around the focused control.
  void Draw(DrawList& list, FontAtlas& fonts) const;

 private:
  void Move(const std::vector<SceneObject*>& order, int step, bool wrap);
  void MoveTo(SceneObject* object);
  // Moves on, remembering the focused control to give the focus back to.
  void Leave(SceneObject* next);

  static constexpr size_t kRemembered = 16;

  Press press_;
  int focused_ = 0;           // object id; 0: none
  std::vector<int> covered_;  // controls the focus left for what opened over them, newest last
  std::vector<int> reachable_;  // what was in reach when the focused control last was
  bool active_ = false;       // a focus key was used since the last pointer press
  bool changed_ = false;
};

}  // namespace engine
