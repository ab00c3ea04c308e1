// libFuzzer target over the Ogg Vorbis reader: any bytes are refused at
// load with a problem naming the file, or give a stream whose frames decode
// (from the start, after jumps forward to the middle and the end, and back) or fail with a problem, never
// a crash or a read outside the bytes.
//
// The reader refuses a page whose checksum is wrong, which random changes
// nearly always make it. An input that starts with 'O' (as "OggS" does) is
// read as it is; any other first byte is dropped and the rest gets its
// pages' checksums set right first, so the fuzzer reaches the decoder
// instead of stopping at the checksum.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/audio/VorbisStream.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {
void FixChecksums(std::string& bytes) {
  auto* data = reinterpret_cast<unsigned char*>(bytes.data());
  size_t at = 0;
  while (at + 27 <= bytes.size() && std::memcmp(data + at, "OggS", 4) == 0) {
    const size_t segments = data[at + 26];
    if (at + 27 + segments > bytes.size()) return;
    size_t length = 27 + segments;
    for (size_t i = 0; i < segments; ++i) length += data[at + 27 + i];
    if (at + length > bytes.size()) return;
    std::memset(data + at + 22, 0, 4);
    const uint32_t sum = engine::VorbisStream::PageChecksum(data + at, length);
    for (int i = 0; i < 4; ++i) data[at + 22 + i] = uint8_t(sum >> (8 * i));
    at += length;
  }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  if (size > 0 && data[0] != 'O') {
    bytes.erase(0, 1);
    FixChecksums(bytes);
  }
  std::string problem;
  auto stream = engine::VorbisStream::Open(std::move(bytes), "audio/fuzz.ogg", &problem);
  if (!stream) {
    if (problem.rfind("audio/fuzz.ogg", 0) != 0) fuzz::Finding("vorbis", "a refusal that does not name the file: " + problem);
    return 0;
  }
  if (stream->channels() < 1 || stream->channels() > 2 || stream->sampleRate() <= 0 || stream->frames() < 0)
    fuzz::Finding("vorbis", "an impossible stream was accepted");
  const int64_t frames = stream->frames(), piece = 4096;
  std::vector<int16_t> out(size_t(piece) * size_t(stream->channels()));
  for (int64_t first : {int64_t(0), frames / 2, frames > piece ? frames - piece : int64_t(0), frames / 4}) {
    const int64_t count = std::min<int64_t>(piece, frames - first);
    if (count <= 0) continue;
    if (!stream->Decode(first, count, out.data(), &problem) && problem.empty())
      fuzz::Finding("vorbis", "a decoding failure without a reason");
  }
  return 0;
}
