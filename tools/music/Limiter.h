#pragma once

// Look-ahead peak limiter for whole buffers: the gain starts falling a few
// milliseconds before a peak, so no sample exceeds the ceiling and no gain
// step is sharp enough to click, then recovers smoothly. A looping piece is
// limited as a ring, so the gain is continuous across its seam as well.

#include <vector>

namespace music {

class Limiter {
 public:
  static void Apply(std::vector<float>& samples, float ceiling, double sampleRate, bool circular);
};

}  // namespace music
