#pragma once

#include <functional>
#include <memory>

#include "engine/core/ThreadStarter.h"

namespace engine {

class AudioDevice;
class FrameClock;
class InputSource;
class Window;

// What a platform gives the engine: a window, a frame clock, a sound output
// and an input source, each a small contract of its own, and threads where
// it has them. Without a platform the engine runs headless: a fixed step,
// no window, the mixer advanced by engine time.
class Platform {
 public:
  virtual ~Platform() = default;

  virtual const char* Name() const = 0;
  virtual Window& window() = 0;
  virtual FrameClock& clock() = 0;
  virtual InputSource& input() = 0;
  // nullptr where there is no sound at all.
  virtual AudioDevice* audio() { return nullptr; }
  // Threads for work that may overlap the main thread (loading the main
  // scene while the window opens, decoding pictures ahead of their first
  // use); empty where there are none. What it returns must not depend on
  // the platform staying alive.
  virtual ThreadStarter Threads() const { return {}; }

  // The desktop's or the browser's registers itself when it is linked in;
  // a program has one (a second is a clash: Registries::Clashes).
  using Factory = std::function<std::unique_ptr<Platform>()>;
  static bool Register(Factory factory, const char* file = __builtin_FILE(), int line = __builtin_LINE());
  static void Unregister();  // a test's own, when the test ends
  static std::unique_ptr<Platform> Make();  // nullptr when none is built in
};

}  // namespace engine
