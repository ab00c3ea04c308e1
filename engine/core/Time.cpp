/*
 * Keeps all frame figures in one shared state: BeginFrame adds the step it is given, while real
 * time is read from the steady clock at each call.
 */
#include "engine/core/Time.h"

#include <chrono>

namespace engine {

namespace {
struct TimeState {
  float delta = 0;
  double gameTime = 0;
  uint64_t frames = 0;
  // Taken whenever a TimeState is built, so Reset also restarts real time from zero.
  std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
};
TimeState& State() {
  static TimeState state;
  return state;
}
}  // namespace

float Time::deltaTime() { return State().delta; }
double Time::time() { return State().gameTime; }
uint64_t Time::frameCount() { return State().frames; }
double Time::realtimeSinceStartup() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - State().start).count();
}
void Time::Reset() { State() = TimeState{}; }
void Time::BeginFrame(float dt) {
  TimeState& s = State();
  s.delta = dt;
  s.gameTime += dt;
  ++s.frames;
}

}  // namespace engine
