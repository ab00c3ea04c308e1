#pragma once

#include <functional>

namespace engine {

// What one frame did.
enum class FrameResult { Ended, Drawn, Unchanged };

// What the engine hands a clock to run: its frames, and its suspend for a
// platform that learns outside a frame that the game leaves sight (the
// browser's page hidden, when no frame will run until it comes back).
struct FrameLoop {
  std::function<FrameResult()> frame;
  std::function<void()> suspend;
};

// When frames run. The engine measures each frame's time from Seconds()
// (and clamps a stall), and after a frame that showed nothing new lets the
// platform rest.
class FrameClock {
 public:
  virtual ~FrameClock() = default;

  // A monotonic clock, in seconds.
  virtual double Seconds() = 0;
  // Runs frames until a frame says the run ended. A platform whose main
  // thread must not block (the browser) schedules them itself and returns
  // at once, and says so (RunsFramesAfterReturning): the caller then keeps the
  // engine.
  virtual void RunFrames(FrameLoop loop) {
    while (loop.frame() != FrameResult::Ended) {
    }
  }
  virtual bool RunsFramesAfterReturning() const { return false; }
  // Nothing new was shown and nothing is under way: wait until input
  // arrives or `seconds` pass (a timer the game set; infinity: none). The
  // browser's page, which cannot block, waits that long by itself.
  virtual void Rest(double /*seconds*/) {}
};

}  // namespace engine
