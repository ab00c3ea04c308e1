#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace Korvane::Audio {

// A 128-bit identifier of one play (a random version-4 UUID). The empty
// handle, all bits zero, means that nothing was played. Handles come from
// the engine's handle random source, never the play source, so whether sound
// is on never changes a seeded game.
class AudioHandle {
 public:
  constexpr AudioHandle() = default;
  constexpr AudioHandle(uint64_t high, uint64_t low) : high_(high), low_(low) {}

  // A fresh random handle, never the empty one.
  static AudioHandle NewHandle();
  static constexpr AudioHandle Empty() { return {}; }

  bool IsEmpty() const { return high_ == 0 && low_ == 0; }
  uint64_t high() const { return high_; }
  uint64_t low() const { return low_; }

  // "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx".
  std::string ToString() const;

  friend bool operator==(const AudioHandle& a, const AudioHandle& b) {
    return a.high_ == b.high_ && a.low_ == b.low_;
  }
  friend bool operator!=(const AudioHandle& a, const AudioHandle& b) { return !(a == b); }

  struct Hash {
    size_t operator()(const AudioHandle& h) const { return size_t(h.high_ ^ (h.low_ * 0x9E3779B97F4A7C15ULL)); }
  };

 private:
  uint64_t high_ = 0;
  uint64_t low_ = 0;
};

}  // namespace Korvane::Audio
