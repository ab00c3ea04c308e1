#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Input.h"
#include "engine/core/RunBeside.h"

namespace engine {

class Engine;

// What the program asks of the window it is shown in.
struct WindowSettings {
  std::string title;
  Color letterbox = Color::Black();  // the bars around the reference area
};

// What a platform gives the engine: events in, frames out. The headless
// backend does neither; the desktop one opens a window and a sound device,
// the browser's draws into the page's canvas.
class Backend {
 public:
  virtual ~Backend() = default;

  virtual const char* Name() const = 0;
  // Opens the window; false (with the reason) when the platform cannot be
  // used. Called once the main scene has loaded, or, where Beside() gives
  // threads, while it loads on one of them (Open leaves the engine alone
  // then, and nothing else runs on the main thread): the window stays hidden
  // until the first frame is presented, so a game that cannot start shows
  // no empty window.
  virtual bool Open(Engine&, const WindowSettings&, std::string*) { return true; }
  // Threads for work that may overlap the main thread (loading the main
  // scene while the window opens, decoding pictures ahead of their first
  // use); empty where there are none, which is the default. What it returns
  // must not depend on this backend staying alive.
  virtual RunBeside Beside() const { return {}; }
  // Runs frames until `frame` returns false. A platform whose main thread
  // must not block (the browser) schedules the frames and returns at once;
  // it then says so, and the caller keeps the engine alive.
  virtual void RunFrames(std::function<bool()> frame) {
    while (frame()) {
    }
  }
  virtual bool FramesOutliveCaller() const { return false; }
  // Whether the terminal can stand in when this backend cannot open (a
  // browser has none: it shows the problem on the page instead).
  virtual bool HasTerminal() const { return true; }
  virtual void PollEvents(std::vector<InputEvent>&) {}
  // Seconds the next frame advances.
  virtual float FrameDelta(float fixedStep) { return fixedStep; }
  // Shows the frame the engine just built.
  virtual void Present(Engine&) {}
  // The player closed the window.
  virtual bool CloseRequested() const { return false; }
  // The run is ending: the window goes from sight at once, as a closed
  // window does, and its sound stops; what is left (the quit save, closing
  // the sound device) finishes unseen.
  virtual void Hide() {}
  // The game cannot start (its assets, its main scene or something it needs
  // is missing or broken, or the window did not open and there is no
  // terminal to play in); called instead of Open or after it failed, for a
  // player who started the game from a desktop menu (a message box) or in a
  // browser (the loading screen), and never in headless, scripted or text
  // runs. Every error is also on standard error already.
  virtual void ShowStartErrors(const std::string& /*title*/, const std::string& /*heading*/,
                               const std::vector<std::string>& /*errors*/) {}

  // The desktop or the browser's backend registers itself when it is
  // linked in; a program has one (a second is a clash: Registries::Clashes).
  using Factory = std::function<std::unique_ptr<Backend>()>;
  static bool RegisterWindowBackend(Factory factory, const char* file = __builtin_FILE(), int line = __builtin_LINE());
  static void UnregisterWindowBackend();  // a test's own, when the test ends
  static std::unique_ptr<Backend> MakeWindowBackend();  // nullptr when none is built in
};

}  // namespace engine
