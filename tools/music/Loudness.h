#pragma once

// Integrated loudness after ITU-R BS.1770: K-weighting (a high shelf for the
// head and a high-pass for what ears barely hear), mean square over 400 ms
// blocks overlapping by 75%, an absolute gate at -70 LUFS and a relative
// gate 10 LU below the level of the blocks that passed it.

#include <vector>

#include "tools/music/Biquad.h"

namespace music {

class Loudness {
 public:
  // LUFS of a mono signal; -inf for silence. A signal shorter than one
  // block is measured as a single block.
  static double Integrated(const std::vector<float>& samples, double sampleRate);
  // The loudest stretch of `window` seconds (0.4: momentary, 3: short-term),
  // K-weighted and ungated, windows a quarter apart; what a short sound
  // sounds like, where the integrated figure averages it with its tail.
  static double MaxWindowed(const std::vector<float>& samples, double sampleRate, double window);

  // The two K-weighting stages, designed for any sample rate.
  static Biquad ShelfStage(double sampleRate);
  static Biquad HighPassStage(double sampleRate);
};

}  // namespace music
