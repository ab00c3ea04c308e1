#pragma once

// Small deterministic noise source, so the same song files always give the
// same samples on every machine.

#include <cstdint>
#include <string>

namespace music {

class Rng {
 public:
  explicit Rng(std::uint32_t seed) : state_(seed ? seed : 0x9E3779B9u) {}

  std::uint32_t NextU32() {
    // xorshift32
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
  }
  // Uniform in [-1, 1).
  float NextBipolar() { return static_cast<float>(NextU32() >> 8) * (2.0f / 16777216.0f) - 1.0f; }
  // Uniform in [0, 1).
  double NextUnit() { return static_cast<double>(NextU32() >> 8) / 16777216.0; }

  static std::uint32_t Hash(const std::string& text, std::uint32_t salt = 0) {
    std::uint32_t h = 2166136261u ^ salt;  // FNV-1a
    for (unsigned char c : text) h = (h ^ c) * 16777619u;
    return h;
  }

 private:
  std::uint32_t state_;
};

}  // namespace music
