#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace engine {

class Button;
class Engine;
class Slider;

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
  // Presses a button like a finger (down one frame, up the next) and lets
  // the screen settle.
  static void Press(Engine& engine, Button* button);

  // Sliders cannot be dragged in a terminal: each visible one is offered as
  // two more numbered choices after the buttons, one step lower and one
  // higher ("Lower music (80)", for an object named "musicSlider").
  struct SliderStep {
    Slider* slider;
    bool raise;
    std::string label;
  };
  static std::vector<SliderStep> SliderSteps();
  // The step chosen by number (counting on after `buttons`) or label; false
  // when the choice is none of them.
  static bool ApplySliderStep(Engine& engine, const std::string& choice, size_t buttons);
};

}  // namespace engine
