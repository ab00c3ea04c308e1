#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace engine {

class Button;
class Engine;

// Playing in a terminal (--text, and the fallback when no display opens):
// after each change the visible texts in reading order and a numbered list
// of the buttons that can be pressed now; a number or a button's label
// presses it. End of input quits. Runs on the headless backend, so it also
// serves screen readers.
class TextMode {
 public:
  // Plays until the game quits or the input ends; the exit status.
  static int Run(Engine& engine, std::istream& in, std::ostream& out);

  // The screen as the mode prints it.
  static std::string Describe();
  // Buttons visible, interactable and not covered, in reading order.
  static std::vector<Button*> PressableButtons();
  static std::string LabelOf(Button* button);
  // The words of the pictures on a button (a meter's "patience 2 of 6"),
  // each in brackets after a blank; "" when it has none.
  static std::string AltTextsOf(Button* button);
  // Presses a button like a finger (down one frame, up the next) and lets
  // the screen settle.
  static void Press(Engine& engine, Button* button);
};

}  // namespace engine
