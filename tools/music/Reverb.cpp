#include "tools/music/Reverb.h"

#include <algorithm>
#include <cmath>

namespace music {

namespace {

// Delay lengths in milliseconds, chosen without common factors so that the
// echoes of the lines never line up into a flutter.
constexpr double kLineMs[8] = {31.27, 37.93, 41.19, 47.31, 53.87, 61.09, 67.73, 73.91};
constexpr double kDiffuserMs[3] = {4.77, 7.31, 11.63};
constexpr float kDiffuserGain = 0.6f;

}  // namespace

Reverb::Reverb(const ReverbSettings& s, double sampleRate) {
  predelay_.assign(std::max<size_t>(1, static_cast<size_t>(s.predelay * sampleRate)), 0.0f);
  for (size_t i = 0; i < diffusers_.size(); ++i)
    diffusers_[i].buffer.assign(static_cast<size_t>(kDiffuserMs[i] * s.size * sampleRate / 1000.0) + 1, 0.0f);
  for (size_t i = 0; i < lines_.size(); ++i) {
    const size_t length = static_cast<size_t>(kLineMs[i] * s.size * sampleRate / 1000.0) + 1;
    lines_[i].buffer.assign(length, 0.0f);
    // -60 dB after `time` seconds, spread over the passes through this line.
    lines_[i].gain = static_cast<float>(std::pow(10.0, -3.0 * length / (s.time * sampleRate)));
  }
  const double dampHz = 9000.0 * std::pow(1500.0 / 9000.0, s.damp);
  damping_ = static_cast<float>(1.0 - std::exp(-6.283185307 * dampHz / sampleRate));
  lowCutCoef_ = static_cast<float>(std::exp(-6.283185307 * s.lowcut / sampleRate));
}

float Reverb::Process(float in) {
  // High-pass the input so the bass stays dry and the tail does not boom.
  lowCutState_ = in + lowCutCoef_ * (lowCutState_ - in);
  float x = in - lowCutState_;

  float delayed = predelay_[predelayPos_];
  predelay_[predelayPos_] = x;
  predelayPos_ = (predelayPos_ + 1) % predelay_.size();
  x = delayed;

  for (AllPass& ap : diffusers_) {
    const float buffered = ap.buffer[ap.pos];
    const float v = x + kDiffuserGain * buffered;
    ap.buffer[ap.pos] = v;
    ap.pos = (ap.pos + 1) % ap.buffer.size();
    x = buffered - kDiffuserGain * v;
  }

  std::array<float, 8> outs;
  float sum = 0.0f;
  for (size_t i = 0; i < lines_.size(); ++i) {
    Line& l = lines_[i];
    l.damped += damping_ * (l.buffer[l.pos] - l.damped);
    outs[i] = l.damped * l.gain;
    sum += outs[i];
  }
  // Householder feedback: every line hears every other, with no gain change.
  const float reflect = sum * (2.0f / 8.0f);
  float wet = 0.0f;
  for (size_t i = 0; i < lines_.size(); ++i) {
    Line& l = lines_[i];
    const float sign = (i & 1) ? -1.0f : 1.0f;
    l.buffer[l.pos] = outs[i] - reflect + sign * x;
    l.pos = (l.pos + 1) % l.buffer.size();
    wet += sign * outs[i];
  }
  return wet * 0.35f;
}

}  // namespace music
