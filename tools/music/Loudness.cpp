/*
 * Measures loudness by passing samples through two biquads in series and averaging the squared
 * output over overlapping blocks. Both measurements build running sums of the squares, so a
 * block's energy is the difference of two entries. One then keeps the largest block, while the
 * other averages the blocks twice, the second time with a threshold derived from the first result.
 * Filter state lives in local copies, so calls share nothing and each starts from rest.
 */
#include "tools/music/Loudness.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace music {

namespace {
constexpr double kPi = 3.14159265358979323846;
}

// Analog prototypes of the two stages, through the bilinear transform; at
// 48 kHz they give the coefficients published with the standard.
Biquad Loudness::ShelfStage(double sampleRate) {
  const double f0 = 1681.974450955533, gainDb = 3.999843853973347, q = 0.7071752369554196;
  const double k = std::tan(kPi * f0 / sampleRate);
  // Linear gain of the shelf, about 1.585. The coefficients below give unity at DC and exactly vh
  // at Nyquist.
  const double vh = std::pow(10.0, gainDb / 20.0);
  const double vb = std::pow(vh, 0.4996667741545416);
  const double a0 = 1.0 + k / q + k * k;
  Biquad f;
  f.b0 = (vh + vb * k / q + k * k) / a0;
  f.b1 = 2.0 * (k * k - vh) / a0;
  f.b2 = (vh - vb * k / q + k * k) / a0;
  f.a1 = 2.0 * (k * k - 1.0) / a0;
  f.a2 = (1.0 - k / q + k * k) / a0;
  return f;
}

Biquad Loudness::HighPassStage(double sampleRate) {
  const double f0 = 38.13547087602444, q = 0.5003270373238773;
  const double k = std::tan(kPi * f0 / sampleRate);
  const double a0 = 1.0 + k / q + k * k;
  Biquad f;
  // The numerator is not divided by a0, so the gain at Nyquist is a0 itself, about 1.005 at 48
  // kHz. The three terms sum to zero, which removes DC completely.
  f.b0 = 1.0;
  f.b1 = -2.0;
  f.b2 = 1.0;
  f.a1 = 2.0 * (k * k - 1.0) / a0;
  f.a2 = (1.0 - k / q + k * k) / a0;
  return f;
}

namespace {

// K-weighted mean squares of every block of `seconds`, a quarter block apart.
std::vector<double> BlockPowers(const std::vector<float>& samples, double sampleRate, double seconds) {
  Biquad shelf = Loudness::ShelfStage(sampleRate), highPass = Loudness::HighPassStage(sampleRate);
  std::vector<double> prefix(samples.size() + 1, 0.0);
  for (size_t i = 0; i < samples.size(); ++i) {
    const double y = highPass.Process(shelf.Process(samples[i]));
    prefix[i + 1] = prefix[i] + y * y;
  }
  const size_t block = std::min(samples.size(), static_cast<size_t>(std::lround(seconds * sampleRate)));
  const size_t hop = std::max<size_t>(1, block / 4);
  std::vector<double> power;
  // A zero block, from empty input or a tiny window, must not enter the loop, as the power is
  // divided by it.
  for (size_t start = 0; block > 0 && start + block <= samples.size(); start += hop)
    power.push_back((prefix[start + block] - prefix[start]) / static_cast<double>(block));
  return power;
}

}  // namespace

double Loudness::MaxWindowed(const std::vector<float>& samples, double sampleRate, double window) {
  double most = 0.0;
  for (double p : BlockPowers(samples, sampleRate, window)) most = std::max(most, p);
  return most > 0.0 ? -0.691 + 10.0 * std::log10(most) : -std::numeric_limits<double>::infinity();
}

double Loudness::Integrated(const std::vector<float>& samples, double sampleRate) {
  if (samples.empty()) return -std::numeric_limits<double>::infinity();
  Biquad shelf = ShelfStage(sampleRate), highPass = HighPassStage(sampleRate);
  std::vector<double> squared(samples.size());
  for (size_t i = 0; i < samples.size(); ++i) {
    const double y = highPass.Process(shelf.Process(samples[i]));
    squared[i] = y * y;
  }
  // Prefix sums make every block's mean square one subtraction.
  std::vector<double> prefix(squared.size() + 1, 0.0);
  for (size_t i = 0; i < squared.size(); ++i) prefix[i + 1] = prefix[i] + squared[i];

  const size_t block = std::min(samples.size(), static_cast<size_t>(std::lround(0.4 * sampleRate)));
  // At 48 kHz a block is 19200 samples and the hop 4800, so one second gives 7 blocks, starting at
  // 0 to 28800. Leftover samples short of a hop are not measured.
  const size_t hop = std::max<size_t>(1, block / 4);
  std::vector<double> power;
  for (size_t start = 0; start + block <= samples.size(); start += hop)
    power.push_back((prefix[start + block] - prefix[start]) / static_cast<double>(block));

  auto lufs = [](double p) { return -0.691 + 10.0 * std::log10(p); };
  auto gatedMean = [&](double threshold) {
    double sum = 0.0;
    size_t n = 0;
    for (double p : power)
      if (p > 0.0 && lufs(p) > threshold) {
        sum += p;
        ++n;
      }
    return n ? sum / static_cast<double>(n) : 0.0;
  };
  const double absolute = gatedMean(-70.0);
  if (absolute <= 0.0) return -std::numeric_limits<double>::infinity();
  // A first mean of -20 gives a threshold of -30; one of -65 stays at -70. The loudest block is
  // never below the mean, so at least one passes and the logarithm gets a positive value.
  const double relative = gatedMean(std::max(-70.0, lufs(absolute) - 10.0));
  return lufs(relative);
}

}  // namespace music
