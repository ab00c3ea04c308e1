/*
 * Measures how well a clip matches a recording at each offset where it fits, then reduces those
 * scores to separate hits. The constructor fixes the clip and its norm, which Scores uses for
 * every call. Scores correlates block by block through Fft, then divides by the clip's norm and
 * the recording's local energy. Find runs on top of Scores, while Mono and Decimate stand alone
 * and prepare signals beforehand.
 */
#include "tests/sound/ClipLocator.h"

#include <cmath>
#include <complex>
#include <stdexcept>

namespace soundcheck {

namespace {

using Complex = std::complex<double>;

// In-place iterative radix-2 transform; inverse without the 1/n scale.
void Fft(std::vector<Complex>& a, bool inverse) {
  // The length must be a power of two, since both the reordering and the doubling passes halve it
  // evenly.
  const size_t n = a.size();
  // Puts the samples in bit-reversed order, j being i with its bits mirrored: for n = 8, index 1
  // swaps with 4 and 3 with 6. The i < j test swaps each pair once; a second swap would undo it.
  for (size_t i = 1, j = 0; i < n; ++i) {
    size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(a[i], a[j]);
  }
  for (size_t len = 2; len <= n; len <<= 1) {
    const double angle = 2 * M_PI / double(len) * (inverse ? 1 : -1);
    const Complex step(std::cos(angle), std::sin(angle));
    for (size_t i = 0; i < n; i += len) {
      Complex w(1);
      for (size_t k = 0; k < len / 2; ++k) {
        const Complex u = a[i + k], v = a[i + k + len / 2] * w;
        a[i + k] = u + v;
        a[i + k + len / 2] = u - v;
        w *= step;
      }
    }
  }
}

}  // namespace

ClipLocator::ClipLocator(std::vector<float> clip) : clip_(std::move(clip)) {
  for (float s : clip_) clipNorm_ += double(s) * double(s);
  clipNorm_ = std::sqrt(clipNorm_);
  // Scores divides by this norm, so a zero must not get past here.
  if (clip_.empty() || clipNorm_ == 0) throw std::invalid_argument("ClipLocator: the clip is empty or silent");
}

std::vector<double> ClipLocator::Scores(const std::vector<float>& recording) const {
  const size_t m = clip_.size();
  if (recording.size() < m) return {};
  const size_t offsets = recording.size() - m + 1;

  // Overlap-save: each block of the transform yields `step` correlations.
  size_t size = 1;
  while (size < 4 * m) size <<= 1;
  // The transform is circular, so only offsets up to size - m keep the clip from wrapping round
  // the block's end. A clip of 5 samples gives size 32 and 28 usable offsets.
  const size_t step = size - m + 1;
  std::vector<Complex> clipSpectrum(size);
  for (size_t i = 0; i < m; ++i) clipSpectrum[i] = clip_[i];
  Fft(clipSpectrum, false);
  // The conjugate makes the product a correlation; without it the clip would be matched reversed
  // in time.
  for (auto& c : clipSpectrum) c = std::conj(c);

  // Energy of the recording under the clip at each offset, from running sums.
  std::vector<double> energy(recording.size() + 1, 0.0);
  for (size_t i = 0; i < recording.size(); ++i) energy[i + 1] = energy[i] + double(recording[i]) * double(recording[i]);

  std::vector<double> scores(offsets, 0.0);
  std::vector<Complex> block(size);
  for (size_t start = 0; start < offsets; start += step) {
    for (size_t i = 0; i < size; ++i) block[i] = start + i < recording.size() ? recording[start + i] : 0.0f;
    Fft(block, false);
    for (size_t i = 0; i < size; ++i) block[i] *= clipSpectrum[i];
    Fft(block, true);
    for (size_t k = 0; k < step && start + k < offsets; ++k) {
      const double under = energy[start + k + m] - energy[start + k];
      const double dot = block[k].real() / double(size);
      // Near-silence scores 0, not the noise of a division by almost nothing.
      scores[start + k] = under > 1e-9 * double(m) ? dot / (clipNorm_ * std::sqrt(under)) : 0.0;
    }
  }
  return scores;
}

std::vector<ClipLocator::Match> ClipLocator::Find(const std::vector<float>& recording, double threshold) const {
  const std::vector<double> scores = Scores(recording);
  std::vector<Match> found;
  for (size_t i = 0; i < scores.size(); ++i) {
    if (scores[i] < threshold) continue;
    // The distance is taken from the best offset so far, which moves when a better one replaces
    // it. With a clip of 300, hits at 100 (0.6), 350 (0.8) and 600 (0.7) leave only 350. On a tie
    // the earlier offset stays.
    if (!found.empty() && i - found.back().offset < clip_.size()) {
      if (scores[i] > found.back().score) found.back() = {i, scores[i]};
      continue;
    }
    found.push_back({i, scores[i]});
  }
  return found;
}

std::vector<float> ClipLocator::Mono(const float* stereo, size_t frames) {
  std::vector<float> out(frames);
  for (size_t i = 0; i < frames; ++i) out[i] = 0.5f * (stereo[2 * i] + stereo[2 * i + 1]);
  return out;
}

std::vector<float> ClipLocator::Decimate(const std::vector<float>& samples, int factor) {
  if (factor < 1) throw std::invalid_argument("ClipLocator::Decimate: the factor must be at least 1");
  std::vector<float> out(samples.size() / size_t(factor));
  for (size_t i = 0; i < out.size(); ++i) {
    double sum = 0;
    for (int k = 0; k < factor; ++k) sum += samples[i * size_t(factor) + size_t(k)];
    out[i] = float(sum / factor);
  }
  return out;
}

}  // namespace soundcheck
