#pragma once

// A small room: a pre-delay, three diffusing all-passes and an eight-line
// feedback delay network with a Householder matrix and damping in every
// line, so the tail gets darker as it fades, as a real room does. Mono in,
// wet signal out.

#include <array>
#include <vector>

#include "tools/music/Song.h"

namespace music {

class Reverb {
 public:
  Reverb(const ReverbSettings& settings, double sampleRate);
  float Process(float in);

 private:
  struct Line {
    std::vector<float> buffer;
    size_t pos = 0;
    float gain = 0.0f;  // per pass, from the decay time
    float damped = 0.0f;
  };
  struct AllPass {
    std::vector<float> buffer;
    size_t pos = 0;
  };

  std::vector<float> predelay_;
  size_t predelayPos_ = 0;
  std::array<AllPass, 3> diffusers_;
  std::array<Line, 8> lines_;
  float damping_;         // one-pole coefficient inside the lines
  float lowCutCoef_;      // one-pole coefficient of the input high-pass
  float lowCutState_ = 0.0f;
};

}  // namespace music
