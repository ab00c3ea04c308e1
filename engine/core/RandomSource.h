#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <pcg_random.hpp>

namespace engine {

// A seedable pcg32 stream with the engine's own mappings to ranges, so a
// seed gives the same game on every platform and standard library.
class RandomSource {
 public:
  explicit RandomSource(uint64_t seed = 0x853c49e6748fea9bULL) : gen_(seed) {}

  void Seed(uint64_t seed) { gen_.seed(seed); }
  uint32_t NextU32() { return gen_(); }
  uint64_t NextU64() { return (uint64_t(gen_()) << 32) | gen_(); }

  // Uniform integer from a up to but not including b; a when b is not above a.
  int Range(int a, int b);
  // Uniform single-precision value from 0 to 1, both ends included.
  float Value();
  // Uniform float from a to b, both ends included.
  float Range(float a, float b) { return a + (b - a) * Value(); }

  // Tests: the next Value() calls give these, in order, and then the
  // generator takes over again. Boundary rolls such as exactly 0.5 never
  // come out of the 24-bit mapping, so rules that compare against them can
  // only be pinned this way. Integer draws are not affected.
  void QueueValues(std::initializer_list<float> values);
  size_t queuedValues() const { return queued_.size() - nextQueued_; }

  static uint64_t SeedFromClock();

  // The generator's whole state as text, so a game kept on disk goes on
  // drawing exactly what it would have drawn. Values queued by a test are
  // not part of it.
  std::string State() const;
  // False, leaving the source as it was, when the text is not such a state.
  bool SetState(std::string_view state);

  // The seed that Seed() takes to put a source exactly where this one is
  // now, so any point of the stream can be told as one number (a game's
  // seed, to replay or share it). Every seed gives a different position and
  // every position of a seeded stream has one; empty only for a state set
  // from a stream other than the one Seed() uses.
  std::optional<uint64_t> SeedOfState() const;

 private:
  pcg32 gen_;
  std::vector<float> queued_;
  size_t nextQueued_ = 0;
};

// The running engine's play source. Every draw of the game's rules and
// screens goes through it, so a seed replays a whole game; with no engine
// running a draw throws NoEngineError.
class Random {
 public:
  static int Range(int a, int b) { return Source().Range(a, b); }
  static float Value() { return Source().Value(); }
  static float Range(float a, float b) { return Source().Range(a, b); }

  static RandomSource& Source();
};

}  // namespace engine
