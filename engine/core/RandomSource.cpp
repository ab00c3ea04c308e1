#include "engine/core/RandomSource.h"

#include <chrono>
#include <sstream>

#include "engine/core/RunningEngine.h"

namespace engine {

int RandomSource::Range(int a, int b) {
  if (b <= a) return a;
  // Unbiased bounded draw (rejection of the short final bucket).
  uint32_t span = uint32_t(int64_t(b) - int64_t(a));
  uint32_t threshold = uint32_t(-span) % span;
  for (;;) {
    uint32_t r = gen_();
    if (r >= threshold) return int(int64_t(a) + int64_t(r % span));
  }
}

float RandomSource::Value() {
  if (nextQueued_ < queued_.size()) {
    float v = queued_[nextQueued_++];
    if (nextQueued_ == queued_.size()) {
      queued_.clear();
      nextQueued_ = 0;
    }
    return v;
  }
  // 24 bits divided by 2^24 - 1: every value is exact in a float, and both
  // 0 and 1 come out.
  uint32_t bits = gen_() >> 8;
  return float(bits) / float((1u << 24) - 1u);
}

void RandomSource::QueueValues(std::initializer_list<float> values) {
  queued_.insert(queued_.end(), values.begin(), values.end());
}

uint64_t RandomSource::SeedFromClock() {
  return uint64_t(std::chrono::steady_clock::now().time_since_epoch().count()) ^
         uint64_t(std::chrono::system_clock::now().time_since_epoch().count());
}

std::string RandomSource::State() const {
  std::ostringstream out;
  out << gen_;
  return out.str();
}

bool RandomSource::SetState(std::string_view state) {
  // pcg writes "multiplier increment state" in decimal; reading checks the
  // multiplier, and anything left over means the text is something else.
  std::istringstream in{std::string(state)};
  pcg32 restored;
  in >> restored;
  if (in.fail()) return false;
  in >> std::ws;
  if (!in.eof()) return false;
  gen_ = restored;
  return true;
}

// Seed(s) sets the state to (s + inc) * mult + inc, modulo 2^64, keeping the
// stream's increment: the multiplier is odd, so the step can be undone.
std::optional<uint64_t> RandomSource::SeedOfState() const {
  uint64_t mult = 0, inc = 0, state = 0, defaultMult = 0, defaultInc = 0, defaultState = 0;
  std::istringstream mine(State()), fresh(RandomSource(0).State());
  mine >> mult >> inc >> state;
  fresh >> defaultMult >> defaultInc >> defaultState;
  if (mine.fail() || fresh.fail() || inc != defaultInc || mult != defaultMult) return std::nullopt;
  const uint64_t increment = inc;
  // The inverse of an odd number modulo 2^64 by Newton's iteration: each
  // step doubles the correct low bits, from 3 (x * x = 1 mod 8 for odd x).
  uint64_t inverse = mult;
  for (int i = 0; i < 5; ++i) inverse *= 2 - mult * inverse;
  return (state - increment) * inverse - increment;
}

RandomSource& Random::Source() { return *RunningEngine::Get("the play random source").random; }

}  // namespace engine
