#include "tools/music/Voice.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace music {

namespace {

constexpr double kTwoPi = 6.28318530717958647692;
constexpr int kControlInterval = 16;  // samples between filter updates

// Polynomial band-limited step: takes the corners off a naive saw or pulse
// so that the harmonics above the sample rate do not fold back as hiss.
double PolyBlep(double t, double dt) {
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0;
  }
  if (t > 1.0 - dt) {
    t = (t - 1.0) / dt;
    return t * t + t + t + 1.0;
  }
  return 0.0;
}

// Sine by table with linear interpolation: exact to about 1e-6, and the FM
// voices need two of them per oscillator per sample.
constexpr int kSineSize = 4096;
const std::vector<float> kSineTable = [] {
  std::vector<float> t(kSineSize + 1);
  for (int i = 0; i <= kSineSize; ++i) t[i] = static_cast<float>(std::sin(kTwoPi * i / kSineSize));
  return t;
}();

double Sine(double phase) {
  phase -= static_cast<double>(static_cast<std::int64_t>(phase));
  if (phase < 0.0) phase += 1.0;
  const double x = phase * kSineSize;
  const int i = std::min(static_cast<int>(x), kSineSize - 1);  // phase may round up to 1
  const double f = x - i;
  return kSineTable[i] + f * (kSineTable[i + 1] - kSineTable[i]);
}

}  // namespace

Voice::Voice(const Instrument& instrument, int midiNote, double velocity, double sampleRate, std::uint32_t seed)
    : inst_(instrument),
      sampleRate_(sampleRate),
      frequency_(440.0 * std::pow(2.0, (midiNote - 69) / 12.0)),
      amplitude_(velocity * std::pow(10.0, instrument.gainDb / 20.0)),
      env_(instrument.attack, instrument.decay, instrument.sustain, instrument.release, sampleRate),
      rng_(seed),
      maxSamples_(static_cast<std::int64_t>(instrument.maxLength * sampleRate)),
      cutFade_(std::max<std::int64_t>(1, std::min(maxSamples_ / 2, static_cast<std::int64_t>(0.05 * sampleRate)))) {
  const int n = instrument.unison;
  for (int k = 0; k < n; ++k) {
    const double cents = n == 1 ? 0.0 : instrument.detune * (static_cast<double>(k) / (n - 1) - 0.5);
    spread_.push_back(std::pow(2.0, cents / 1200.0));
    // Unison copies start at scattered phases, or they would sum into one
    // loud click; a single oscillator starts at zero so attacks are clean.
    phase_.push_back(n == 1 ? 0.0 : rng_.NextUnit());
    modPhase_.push_back(0.0);
  }
  unisonGain_ = 1.0 / std::sqrt(static_cast<double>(n));
}

void Voice::UpdateControls(double seconds) {
  double cutoff = inst_.cutoff * std::pow(frequency_ / 261.6256, inst_.keyTrack);
  if (inst_.filterEnv != 0.0) cutoff *= std::pow(2.0, inst_.filterEnv * std::exp(-seconds / inst_.filterDecay));
  lowPass_.Set(cutoff, inst_.resonance, sampleRate_);
  if (inst_.steep) lowPass2_.Set(cutoff, 0.707, sampleRate_);
  if (inst_.hipass > 0.0) highPass_.Set(inst_.hipass, 0.707, sampleRate_);

  double semitones = 0.0;
  if (inst_.drop != 0.0) semitones += inst_.drop * std::exp(-seconds / inst_.dropTime);
  if (inst_.vibrato > 0.0) {
    const double fade = inst_.vibratoDelay > 0.0 ? std::min(1.0, seconds / inst_.vibratoDelay) : 1.0;
    semitones += inst_.vibrato / 100.0 * fade * fade * std::sin(kTwoPi * inst_.vibratoRate * seconds);
  }
  step_ = frequency_ * std::pow(2.0, semitones / 12.0) / sampleRate_;
  fmIndex_ = inst_.index * (inst_.indexFloor + (1.0 - inst_.indexFloor) * std::exp(-seconds / inst_.indexDecay));
  noiseLevel_ = inst_.noise * std::exp(-seconds / inst_.noiseDecay);
}

float Voice::Next() {
  // Pitch, filter and modulation move slowly enough to be updated every few
  // samples; doing it per sample costs most of the render time.
  if (age_ % kControlInterval == 0) UpdateControls(static_cast<double>(age_) / sampleRate_);

  double sample = 0.0;
  for (size_t k = 0; k < phase_.size(); ++k) {
    const double dt = std::min(0.49, step_ * spread_[k]);
    double& p = phase_[k];
    double v = 0.0;
    switch (inst_.wave) {
      case Waveform::Saw:
        v = 2.0 * p - 1.0 - PolyBlep(p, dt);
        break;
      case Waveform::Pulse: {
        const double w = inst_.width;
        v = p < w ? 1.0 : -1.0;
        v += PolyBlep(p, dt);
        v -= PolyBlep(std::fmod(p + 1.0 - w, 1.0), dt);
        v -= 2.0 * w - 1.0;  // a narrow pulse carries a DC offset
        break;
      }
      case Waveform::Triangle:
        v = 1.0 - 4.0 * std::fabs(p - 0.5);
        break;
      case Waveform::Sine:
        v = Sine(p);
        break;
      case Waveform::Fm: {
        double& m = modPhase_[k];
        v = Sine(p + fmIndex_ / kTwoPi * Sine(m));
        m += dt * inst_.ratio;
        m -= std::floor(m);
        break;
      }
      case Waveform::Noise:
        v = rng_.NextBipolar();
        break;
    }
    sample += v;
    p += dt;
    if (p >= 1.0) p -= 1.0;
  }
  sample *= unisonGain_;
  if (noiseLevel_ > 1e-5) sample += noiseLevel_ * rng_.NextBipolar();

  float out = lowPass_.LowPass(static_cast<float>(sample));
  if (inst_.steep) out = lowPass2_.LowPass(out);
  if (inst_.hipass > 0.0) out = highPass_.HighPass(out);
  // A voice cut at its longest length fades out quickly instead of clicking.
  float cut = 1.0f;
  const std::int64_t left = maxSamples_ - age_;
  if (left < cutFade_) cut = static_cast<float>(left) / static_cast<float>(cutFade_);
  ++age_;
  return out * env_.Next() * static_cast<float>(amplitude_) * cut;
}

}  // namespace music
