#pragma once

// Encodes the rendered music as mono Ogg Vorbis, the form the game ships it
// in (a tenth of the size of 16-bit PCM). The file appears under its name
// only once complete, so an interrupted build never leaves a truncated asset
// that looks up to date.

#include <filesystem>
#include <string>
#include <vector>

namespace music {

class VorbisWriter {
 public:
  // libvorbis's variable-bit-rate quality (-0.1..1; oggenc's -q 2): about
  // 34 kbit/s for the game's 22050 Hz mono music, with no audible loss.
  static constexpr float kQuality = 0.2f;

  // Samples in [-1, 1]. The same samples always give the same bytes (the
  // stream's serial number is fixed), so an unchanged song leaves the
  // built site unchanged.
  static std::string Encode(const std::vector<float>& samples, int sampleRate, float quality = kQuality);
  // Throws std::runtime_error naming the path when the file cannot be written.
  static void Write(const std::filesystem::path& path, const std::vector<float>& samples, int sampleRate);
};

}  // namespace music
