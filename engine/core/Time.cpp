/*
 * Keeps frame time in one static state that BeginFrame advances, WakeAfter narrows between frames
 * and Reset replaces whole.
 */
#include "engine/core/Time.h"

#include <algorithm>
#include <chrono>
#include <limits>

namespace engine {

namespace {
struct TimeState {
  float delta = 0;
  double gameTime = 0;
  uint64_t frames = 0;
  double wakeAfter = std::numeric_limits<double>::infinity();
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
// A negative ask counts as 0 and the smallest stands: asks of 2, 0.5 and 1 leave 0.5.
void Time::WakeAfter(double seconds) { State().wakeAfter = std::min(State().wakeAfter, std::max(0.0, seconds)); }
double Time::wakeAfter() { return State().wakeAfter; }
// The fresh state takes a new start time too, so realtimeSinceStartup() counts from here again.
void Time::Reset() { State() = TimeState{}; }
void Time::BeginFrame(float dt) {
  TimeState& s = State();
  s.delta = dt;
  s.gameTime += dt;
  ++s.frames;
  // Infinity is the neutral start for the minimum in WakeAfter.
  s.wakeAfter = std::numeric_limits<double>::infinity();
}

}  // namespace engine
