#pragma once

// Tempo-locked echo with a low-pass in its feedback path, so each repeat is
// softer and duller than the one before, like a tape echo.

#include <cmath>
#include <vector>

namespace music {

class FeedbackDelay {
 public:
  FeedbackDelay(double seconds, double feedback, double toneHz, double sampleRate)
      : buffer_(std::max<size_t>(1, static_cast<size_t>(std::lround(seconds * sampleRate))), 0.0f),
        feedback_(static_cast<float>(feedback)),
        tone_(static_cast<float>(1.0 - std::exp(-6.283185307 * toneHz / sampleRate))) {}

  float Process(float in) {
    const float echo = buffer_[pos_];
    toneState_ += tone_ * (echo - toneState_);
    buffer_[pos_] = in + feedback_ * toneState_;
    pos_ = (pos_ + 1) % buffer_.size();
    return echo;
  }

 private:
  std::vector<float> buffer_;
  size_t pos_ = 0;
  float feedback_;
  float tone_;
  float toneState_ = 0.0f;
};

}  // namespace music
