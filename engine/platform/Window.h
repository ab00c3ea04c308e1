#pragma once

#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/render/Viewport.h"

namespace engine {

class DrawList;

// What the program asks of the window it is shown in.
struct WindowSettings {
  std::string title;
  Color letterbox = Color::Black();  // the bars around the reference area
};

// A window that shows draw lists. The engine decides what to show and
// where (Viewport); the window only turns the list into pixels.
class Window {
 public:
  virtual ~Window() = default;

  // Opens it, hidden until the first Present, so a game that cannot start
  // shows no empty window; false (with the reason) when the platform cannot
  // show one. May run while the main scene loads on a thread beside
  // (Platform::Threads): it then touches nothing of the engine's.
  virtual bool Open(const WindowSettings& settings, std::string* problem) = 0;
  // The drawable area now, as a mapping of the reference area onto it.
  virtual Viewport Measure() const = 0;
  // Draws the list through the mapping, over the letterbox colour, and shows it.
  virtual void Present(const DrawList& list, const Viewport& view) = 0;
  // The player closed the window.
  virtual bool CloseRequested() const { return false; }
  // The run is ending: the window goes from sight at once, as a closed
  // window does; what is left (the quit save, closing the sound device)
  // finishes unseen.
  virtual void Hide() {}
  // The game cannot start (its assets, its main scene or something it needs
  // is missing or broken, or the window did not open and there is no
  // terminal to play in); called instead of Open or after it failed, for a
  // player who started the game from a desktop menu (a message box) or in a
  // browser (the loading screen), and never in headless, scripted or text
  // runs. Every error is on standard error already.
  virtual void ShowStartErrors(const std::string& /*title*/, const std::string& /*heading*/,
                               const std::vector<std::string>& /*errors*/) {}
  // What a window shows of them, in a box a player can read: the heading,
  // the first kStartErrorsShown errors, and how many more there are.
  static constexpr size_t kStartErrorsShown = 12;
  static std::string StartErrorsText(const std::string& title, const std::string& heading,
                                     const std::vector<std::string>& errors);
  // Whether the terminal can stand in when this window cannot open (a
  // browser has none: it shows the problem on the page instead).
  virtual bool HasTerminal() const { return true; }
};

}  // namespace engine
