#pragma once

#include <cstdint>

namespace engine {

// Frame time and real time, kept by the running engine.
class Time {
 public:
  // Duration of the last frame in seconds (the fixed step when headless).
  static float deltaTime();
  // Real seconds since the engine started (monotonic clock).
  static double realtimeSinceStartup();
  // Game seconds advanced so far (sum of the frame steps).
  static double time();
  static uint64_t frameCount();

  // An idle game sleeps until the next input (a browser tab's main thread
  // goes quiet): whatever moves or waits on time by itself asks for a frame,
  // again in each frame while it still wants one. 0 asks for the next frame
  // (an animation under way), more for one that many seconds from now (a
  // timer); the earliest ask of a frame wins. Routines and a picture that
  // changed keep frames coming without asking.
  static void WakeAfter(double seconds);
  // The earliest ask since this frame began; infinity when none.
  static double wakeAfter();

  // For the engine's main loop.
  static void Reset();
  static void BeginFrame(float dt);
};

}  // namespace engine
