#pragma once

// One sounding note of an instrument: oscillators (with unison copies),
// pitch drop and vibrato, a noise burst, low- and high-pass filters and the
// amplitude envelope. Pull samples with Next() until Finished().

#include <cstdint>
#include <vector>

#include "tools/music/Envelope.h"
#include "tools/music/Rng.h"
#include "tools/music/Song.h"
#include "tools/music/Svf.h"

namespace music {

class Voice {
 public:
  Voice(const Instrument& instrument, int midiNote, double velocity, double sampleRate, std::uint32_t seed);

  void Release() { env_.Release(); }
  bool Finished() const { return env_.Done() || age_ >= maxSamples_; }
  float Next();

 private:
  void UpdateControls(double seconds);

  const Instrument& inst_;
  double sampleRate_;
  double frequency_;
  double amplitude_;
  Envelope env_;
  Rng rng_;
  Svf lowPass_, lowPass2_, highPass_;
  std::vector<double> phase_, modPhase_, spread_;
  double unisonGain_;
  double step_ = 0.0;  // phase increment per sample, before unison spread
  double fmIndex_ = 0.0;
  double noiseLevel_ = 0.0;
  std::int64_t age_ = 0;
  std::int64_t maxSamples_;
  std::int64_t cutFade_;  // samples over which a cut voice fades
};

}  // namespace music
