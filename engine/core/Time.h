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

  // For the engine's main loop.
  static void Reset();
  static void BeginFrame(float dt);
};

}  // namespace engine
