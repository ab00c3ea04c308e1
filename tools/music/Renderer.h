#pragma once

// Turns a parsed song into finished samples: every note through its voice,
// the tracks mixed with their sends into the reverb and the echo, a gentle
// high-pass against rumble, loudness normalised to the song's target and a
// final limiter at -1 dBFS.
//
// A loop is rendered as a ring: notes, echoes and reverb that ring past the
// end continue at the start, and the effects are run through enough warm-up
// laps that their state at the seam is the state of a piece that has been
// looping for a while. Playing the file on repeat is then seamless.

#include <cstdint>
#include <vector>

#include "tools/music/Song.h"

namespace music {

class Renderer {
 public:
  static constexpr int kSampleRate = 22050;
  static constexpr float kCeiling = 0.891251f;  // -1 dBFS

  explicit Renderer(int sampleRate = kSampleRate) : sampleRate_(sampleRate) {}

  int SampleRate() const { return sampleRate_; }
  // Samples of the finished piece: a loop is exactly its bars, a one-shot
  // piece runs to its last written beat plus its tail.
  std::int64_t LengthInSamples(const Song& song) const;
  std::vector<float> Render(const Song& song) const;

 private:
  double SecondsAt(const Song& song, const Track& track, std::int64_t tick) const;
  void AddTrack(const Song& song, const Track& track, std::vector<float>& out) const;

  int sampleRate_;
};

}  // namespace music
