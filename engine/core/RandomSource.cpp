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

RandomSource& Random::Source() { return *RunningEngine::Get("the play random source").random; }

}  // namespace engine
