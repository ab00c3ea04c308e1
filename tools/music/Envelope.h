#pragma once

// ADSR with a linear attack and exponential decay and release. Decay and
// release are given as the time to fall to 1% (-40 dB), the point where a
// note has audibly ended, so song files read like a player's description.

#include <algorithm>
#include <cmath>

namespace music {

class Envelope {
 public:
  Envelope(double attack, double decay, double sustain, double release, double sampleRate)
      : attackStep_(1.0 / std::max(1.0, attack * sampleRate)),
        decayCoef_(std::exp(-4.6 / std::max(1.0, decay * sampleRate))),
        releaseCoef_(std::exp(-4.6 / std::max(1.0, release * sampleRate))),
        sustain_(sustain) {}

  void Release() {
    if (stage_ != Stage::Done) stage_ = Stage::Release;
  }
  bool Done() const { return stage_ == Stage::Done; }

  float Next() {
    switch (stage_) {
      case Stage::Attack:
        level_ += attackStep_;
        if (level_ >= 1.0) {
          level_ = 1.0;
          stage_ = Stage::Decay;
        }
        break;
      case Stage::Decay:
        level_ = sustain_ + (level_ - sustain_) * decayCoef_;
        if (sustain_ <= 0.0 && level_ < kSilent) stage_ = Stage::Done;
        break;
      case Stage::Release:
        level_ *= releaseCoef_;
        if (level_ < kSilent) stage_ = Stage::Done;
        break;
      case Stage::Done:
        level_ = 0.0;
        break;
    }
    return static_cast<float>(level_);
  }

 private:
  enum class Stage { Attack, Decay, Release, Done };
  static constexpr double kSilent = 1e-4;  // -80 dB: ending here is inaudible

  double attackStep_, decayCoef_, releaseCoef_, sustain_;
  double level_ = 0.0;
  Stage stage_ = Stage::Attack;
};

}  // namespace music
