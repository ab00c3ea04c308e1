#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

struct stb_vorbis;

namespace engine {

// An Ogg Vorbis file held in memory and decoded piece by piece (stb_vorbis),
// so a long piece of music costs nothing to load and is decoded as it plays.
// Opening checks every page of the file (capture pattern, checksum, order,
// a final page), so a cut or damaged file is refused when it loads rather
// than found while it plays.
class VorbisStream {
 public:
  // nullptr with a problem that starts with `file` when the bytes are not a
  // whole, undamaged Ogg Vorbis stream of one or two channels.
  static std::unique_ptr<VorbisStream> Open(std::string bytes, const std::string& file, std::string* problem);
  ~VorbisStream();
  VorbisStream(const VorbisStream&) = delete;
  VorbisStream& operator=(const VorbisStream&) = delete;

  int sampleRate() const { return sampleRate_; }
  int channels() const { return channels_; }
  int64_t frames() const { return frames_; }
  // The frame the next Decode goes on from without a jump; -1 after a failure.
  int64_t position() const { return next_; }

  // Decodes frames [first, first + count) as interleaved 16-bit samples into
  // `out`, moving to `first` when it does not follow the last frame decoded
  // (forward by decoding, back by starting again). False,
  // with the problem, when the stream fails part way; what could not be
  // decoded is left silent.
  bool Decode(int64_t first, int64_t count, int16_t* out, std::string* problem);

  // Ogg's checksum of a whole page (its own checksum field read as zeros).
  static uint32_t PageChecksum(const unsigned char* page, size_t size);

 private:
  VorbisStream() = default;
  // Brings the decoder to `frame`; a problem, or an empty string.
  std::string SkipTo(int64_t frame);

  std::string bytes_;  // stb_vorbis reads from these; they never move
  // The decoder's whole memory: a file's headers decide how much the
  // decoder asks for, so a damaged or hostile one could otherwise make it
  // allocate gigabytes. The game's clips need about 170 KB.
  static constexpr size_t kDecoderMemory = size_t(2) << 20;
  std::unique_ptr<char[]> decoderMemory_;
  std::string file_;
  stb_vorbis* decoder_ = nullptr;
  std::string unusable_;  // why the decoder could not be set up, once tried
  int sampleRate_ = 0;
  int channels_ = 0;
  int64_t frames_ = 0;
  int64_t next_ = 0;  // the frame the decoder is at; -1 after a failure
  // Floats from the decoder on their way to 16 bits: a stereo piece at most.
  static constexpr int kConvertFrames = 1024;
  float convert_[kConvertFrames * 2] = {};
};

}  // namespace engine
