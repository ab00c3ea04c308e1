/*
 * Builds a whole WAV file in memory, a 44-byte header followed by the samples, and moves it into
 * place through a ".part" file beside the target. The Put helpers append fields in the
 * little-endian order that RIFF demands, so the result doesn't depend on the machine's byte order.
 * ToPcm16 does the sample conversion on its own and can be used without writing a file.
 */
#include "tools/music/WavWriter.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <stdexcept>
#include <system_error>

namespace music {

namespace {

// Low byte first: 0x1234 is stored as 34 12. Bits above the lowest 16 are dropped.
void Put16(std::vector<unsigned char>& out, std::uint32_t v) {
  out.push_back(static_cast<unsigned char>(v & 0xFF));
  out.push_back(static_cast<unsigned char>((v >> 8) & 0xFF));
}
void Put32(std::vector<unsigned char>& out, std::uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}
// Copies exactly four characters, so the tag must have at least four.
void PutTag(std::vector<unsigned char>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

}  // namespace

// Clamping comes before scaling so that overshoots can't wrap round. 1 gives 32767, -1 gives
// -32767 and 0.5 gives 16384, as halves round away from zero.
std::vector<std::int16_t> WavWriter::ToPcm16(const std::vector<float>& samples) {
  std::vector<std::int16_t> pcm(samples.size());
  for (size_t i = 0; i < samples.size(); ++i)
    pcm[i] = static_cast<std::int16_t>(std::lround(std::clamp(samples[i], -1.0f, 1.0f) * 32767.0f));
  return pcm;
}

void WavWriter::Write(const std::filesystem::path& path, const std::vector<float>& samples, int sampleRate) {
  const std::uint32_t dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
  std::vector<unsigned char> bytes;
  bytes.reserve(44 + dataBytes);
  PutTag(bytes, "RIFF");
  // The RIFF size leaves out its own 8-byte chunk header: 100 samples make 200 data bytes, 236
  // here and 244 in the file.
  Put32(bytes, 36 + dataBytes);
  PutTag(bytes, "WAVE");
  PutTag(bytes, "fmt ");
  Put32(bytes, 16);
  Put16(bytes, 1);  // PCM
  Put16(bytes, 1);  // mono
  Put32(bytes, static_cast<std::uint32_t>(sampleRate));
  Put32(bytes, static_cast<std::uint32_t>(sampleRate * 2));  // bytes per second
  Put16(bytes, 2);                                           // bytes per frame
  Put16(bytes, 16);                                          // bits per sample
  PutTag(bytes, "data");
  Put32(bytes, dataBytes);
  for (std::int16_t s : ToPcm16(samples)) Put16(bytes, static_cast<std::uint16_t>(s));

  std::filesystem::path partial = path;
  partial += ".part";
  {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error(fmt::format("{}: cannot write the file", partial.string()));
  }
  std::error_code ec;
  std::filesystem::rename(partial, path, ec);
  if (ec) throw std::runtime_error(fmt::format("{}: cannot replace the file: {}", path.string(), ec.message()));
}

}  // namespace music
