/*
 * Builds play identifiers from two 64-bit random draws and prints them as hyphenated hexadecimal
 * text.
 */
#include "korvane/presentation/AudioHandle.h"

#include <fmt/format.h>

#include "engine/app/Engine.h"

namespace Korvane::Audio {

AudioHandle AudioHandle::NewHandle() {
  engine::RandomSource& source = engine::Engine::Current().handleRandom();
  uint64_t high = source.NextU64();
  uint64_t low = source.NextU64();
  // Version 4, variant 1: the fixed bits also keep it from ever being empty.
  high = (high & ~0xF000ULL) | 0x4000ULL;
  // Only the top two bits of the top byte are forced, to binary 10: 0xFF becomes 0xBF, 0x00
  // becomes 0x80.
  low = (low & ~(0xC0ULL << 56)) | (0x80ULL << 56);
  return {high, low};
}

std::string AudioHandle::ToString() const {
  return fmt::format("{:08x}-{:04x}-{:04x}-{:04x}-{:012x}", uint32_t(high_ >> 32), uint32_t((high_ >> 16) & 0xFFFF),
                     uint32_t(high_ & 0xFFFF), uint32_t(low_ >> 48), low_ & 0xFFFFFFFFFFFFULL);
}

}  // namespace Korvane::Audio
