#include "tools/music/Limiter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace music {

namespace {
constexpr double kLookAhead = 0.004;  // seconds
constexpr double kRecovery = 0.15;    // seconds to recover most of the way
}  // namespace

void Limiter::Apply(std::vector<float>& x, float ceiling, double sampleRate, bool circular) {
  const std::int64_t n = static_cast<std::int64_t>(x.size());
  if (n == 0) return;
  const std::int64_t ahead = std::max<std::int64_t>(2, std::llround(kLookAhead * sampleRate));
  auto wrap = [&](std::int64_t i) {
    if (circular) return ((i % n) + n) % n;
    return std::clamp<std::int64_t>(i, 0, n - 1);
  };

  // The gain each sample needs, held for the look-ahead either side of it.
  std::vector<float> hold(x.size(), 1.0f);
  bool any = false;
  for (std::int64_t i = 0; i < n; ++i) {
    const float a = std::fabs(x[i]);
    if (a <= ceiling) continue;
    any = true;
    const float need = ceiling / a;
    for (std::int64_t k = i - ahead; k <= i + ahead; ++k) {
      float& h = hold[wrap(k)];
      h = std::min(h, need);
    }
  }
  if (!any) return;

  // Recover towards unity; on a ring, a second lap starts from the state the
  // first one ended in.
  const float recover = static_cast<float>(std::exp(-4.6 / (kRecovery * sampleRate)));
  std::vector<float> gain(x.size());
  float g = 1.0f;
  for (int lap = circular ? 0 : 1; lap < 2; ++lap)
    for (std::int64_t i = 0; i < n; ++i) {
      g = std::min(hold[i], 1.0f - (1.0f - g) * recover);
      gain[i] = g;
    }

  // Average over half the look-ahead: smooth, and still at or below what
  // every peak within reach needs.
  const std::int64_t half = ahead / 2;
  double sum = 0.0;
  for (std::int64_t k = -half; k <= half; ++k) sum += gain[wrap(k)];
  const double width = static_cast<double>(2 * half + 1);
  std::vector<float> smooth(x.size());
  for (std::int64_t i = 0; i < n; ++i) {
    smooth[i] = static_cast<float>(sum / width);
    sum += gain[wrap(i + half + 1)] - gain[wrap(i - half)];
  }
  for (std::int64_t i = 0; i < n; ++i) {
    // The clamp only catches float rounding of the average.
    x[i] = std::clamp(x[i] * smooth[i], -ceiling, ceiling);
  }
}

}  // namespace music
