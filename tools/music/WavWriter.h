#pragma once

// Writes mono 16-bit PCM WAV files. The file appears under its name only
// once complete, so an interrupted build never leaves a truncated asset
// that looks up to date.

#include <cstdint>
#include <filesystem>
#include <vector>

namespace music {

class WavWriter {
 public:
  // Samples in [-1, 1]; rounded to 16 bits. Throws std::runtime_error naming
  // the path when the file cannot be written.
  static void Write(const std::filesystem::path& path, const std::vector<float>& samples, int sampleRate);
  static std::vector<std::int16_t> ToPcm16(const std::vector<float>& samples);
};

}  // namespace music
