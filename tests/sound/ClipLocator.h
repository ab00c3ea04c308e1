#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace soundcheck {

// Finds where a clip sounds in a recording of the game's mixed output, even
// with the music playing under it: normalised cross-correlation (1 where
// the recording is the clip scaled, near 0 where it is something else),
// computed with FFTs so a recording of many minutes takes a moment.
// Both signals are mono at the same rate.
class ClipLocator {
 public:
  struct Match {
    size_t offset = 0;  // in samples of the recording
    double score = 0;   // -1..1
  };

  explicit ClipLocator(std::vector<float> clip);

  size_t length() const { return clip_.size(); }
  // The score at every offset where the clip fits, in order.
  std::vector<double> Scores(const std::vector<float>& recording) const;
  // Each place scoring at least `threshold`: the best offset of every run
  // of such offsets, places closer than the clip's length merged.
  std::vector<Match> Find(const std::vector<float>& recording, double threshold) const;

  // Mono from interleaved stereo, and fewer samples (the mean of each run of
  // `factor`), so the game's 44.1 kHz output and the 22.05 kHz clips meet
  // at a common rate.
  static std::vector<float> Mono(const float* stereo, size_t frames);
  static std::vector<float> Decimate(const std::vector<float>& samples, int factor);

 private:
  std::vector<float> clip_;
  double clipNorm_ = 0;
};

}  // namespace soundcheck
