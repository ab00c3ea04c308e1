#pragma once

// Builds WAV files in memory for tests of loading and playback.

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

inline void Put16(std::string& out, uint32_t v) {
  out.push_back(char(v & 0xFF));
  out.push_back(char((v >> 8) & 0xFF));
}
inline void Put32(std::string& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

struct WavSpec {
  int sampleRate = 22050;
  int channels = 1;
  int bits = 16;
  int format = 1;               // 1 PCM, 3 float, 0xFFFE extensible
  int subFormat = 1;            // for the extensible form
  std::string extraChunk;       // a whole chunk put before "fmt " (id, size, body)
  bool withFormat = true;
  bool withData = true;
  int64_t declaredDataBytes = -1;  // -1: the real size
};

// A RIFF/WAVE file holding these interleaved 16-bit samples.
inline std::string WavFile(const std::vector<int16_t>& samples, const WavSpec& spec = {}) {
  std::string body;
  body += spec.extraChunk;
  if (spec.withFormat) {
    bool extensible = spec.format == 0xFFFE;
    body += "fmt ";
    Put32(body, extensible ? 40 : 16);
    Put16(body, uint32_t(spec.format));
    Put16(body, uint32_t(spec.channels));
    Put32(body, uint32_t(spec.sampleRate));
    int block = spec.channels * spec.bits / 8;
    Put32(body, uint32_t(spec.sampleRate * block));
    Put16(body, uint32_t(block));
    Put16(body, uint32_t(spec.bits));
    if (extensible) {
      Put16(body, 22);
      Put16(body, uint32_t(spec.bits));
      Put32(body, spec.channels == 2 ? 3u : 4u);
      Put16(body, uint32_t(spec.subFormat));
      body += std::string("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 14);
    }
  }
  if (spec.withData) {
    body += "data";
    Put32(body, spec.declaredDataBytes >= 0 ? uint32_t(spec.declaredDataBytes) : uint32_t(samples.size() * 2));
    for (int16_t s : samples) Put16(body, uint16_t(s));
  }
  std::string out = "RIFF";
  Put32(out, uint32_t(4 + body.size()));
  out += "WAVE";
  out += body;
  return out;
}

// `seconds` of a constant level (easy to recognise in the mix), mono.
inline std::vector<int16_t> Level(int sampleRate, double seconds, int16_t value = 8192) {
  return std::vector<int16_t>(size_t(sampleRate * seconds + 0.5), value);
}

}  // namespace testsupport
