#pragma once

#include <iosfwd>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace engine {

class Button;
class Engine;
class ScrollRect;
class Slider;

// Playing in a terminal (--text, and the fallback when no display opens):
// after each change, once the screen has settled, the texts a player can
// see (not those hidden behind the screen in front), in reading order, and
// a numbered list of what can be pressed now, each with what else it shows
// in brackets; a number or a label presses it. A scrolling list in sight is
// given whole: its texts also where scrolled out of view, and every item
// offered (pressing one out of view scrolls it in first), a page at a time
// with "more" when there are many. A slider, which a terminal cannot drag,
// is offered as two steps, "Lower NAME" and "Raise NAME" (NAME: its
// object's name without "Slider"). End of input quits. Runs headless
// (no platform), so it also serves screen
// readers.
class TextMode {
 public:
  // Items of one scrolling list offered at a time.
  static constexpr size_t kPageSize = 8;

  // Where each scrolling list's page starts (by the list's object id; the
  // first page when absent).
  using Pages = std::map<int, size_t>;
  // The passing notes (Text::readOnce) printed and still on the screen, by
  // object id and text.
  using Told = std::set<std::pair<int, std::string>>;

  // One numbered line of the choices.
  struct Choice {
    enum class Kind { Button, ListItem, MorePage, SliderLower, SliderRaise };
    Kind kind = Kind::Button;
    Button* button = nullptr;  // Button and ListItem
    ScrollRect* list = nullptr;  // ListItem and MorePage
    std::string label;
    Slider* slider = nullptr;  // SliderLower and SliderRaise
  };

  // Plays until the game quits or the input ends (0), or the output cannot
  // be written (1); the exit status.
  static int Run(Engine& engine, std::istream& in, std::ostream& out);

  // The screen as the mode prints it. Given what was told, a passing note
  // already printed is left out while it stays, and what is printed now is
  // added to it.
  static std::string Describe(const Pages& pages = {}, Told* told = nullptr);
  // What can be pressed, in reading order: buttons visible, interactable
  // and not covered, with each visible scrolling list's items in its place.
  static std::vector<Choice> Choices(const Pages& pages = {});
  // The lower and raise steps of every visible, interactable slider, in
  // reading order; Choices ends with them.
  static std::vector<Choice> SliderChoices();
  // Presses a button like a finger (down one frame, up the next) and lets
  // the screen settle: frames run until what is printed has stayed the
  // same for half a second (a tip that waits for a still screen appears).
  static void Press(Engine& engine, Button* button);
  // Carries out a choice: presses its button (scrolled into view first for
  // a list item) or turns the list's page.
  static void Choose(Engine& engine, const Choice& choice, Pages& pages);
};

}  // namespace engine
