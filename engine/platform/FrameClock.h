#pragma once

#include <functional>

namespace engine {

// When frames run. The engine measures each frame's time from Seconds()
// (and clamps a stall), and after a frame that showed nothing new lets the
// platform rest.
class FrameClock {
 public:
  virtual ~FrameClock() = default;

  // A monotonic clock, in seconds.
  virtual double Seconds() = 0;
  // Runs frames until `frame` returns false. A platform whose main thread
  // must not block (the browser) schedules them itself and returns at once,
  // and says so (FramesOutliveCaller): the caller then keeps the engine.
  virtual void RunFrames(std::function<bool()> frame) {
    while (frame()) {
    }
  }
  virtual bool FramesOutliveCaller() const { return false; }
  // Nothing new was shown: wait until input arrives or `seconds` pass, so
  // that routines and fades keep their pace. The browser waits by itself.
  virtual void Rest(double /*seconds*/) {}
};

}  // namespace engine
