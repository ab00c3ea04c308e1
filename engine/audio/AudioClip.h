#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/Asset.h"

namespace engine {

class VorbisStream;

// A sound as 16-bit PCM, mono or stereo, at its own sample rate (the mixer
// resamples). Loaded from "<path>.ogg" or "<path>.wav" by the resource store
// ({"asset": "audio/bgm"}, ResourceStore::Load<AudioClip>("audio/bgm")).
//
// An Ogg Vorbis clip is decoded as it plays: loading only checks the file,
// and the mixer asks for each piece of it before its first use (Prepare), so
// forty seconds of music cost the start of the game nothing.
class AudioClip : public Asset {
 public:
  // Frames decoded at a time from a compressed clip.
  static constexpr int64_t kPieceFrames = 4096;

  // Interleaved frames (one sample per channel each).
  AudioClip(std::string name, int sampleRate, int channels, std::vector<int16_t> samples);
  // A compressed clip, decoded from the stream piece by piece.
  AudioClip(std::string name, std::unique_ptr<VorbisStream> stream);
  ~AudioClip() override;
  std::string_view TypeName() const override { return "engine.AudioClip"; }

  // The file's stem ("sfx_success"), as the framework reports it.
  const std::string& name() const { return name_; }
  int sampleRate() const { return sampleRate_; }
  int channels() const { return channels_; }
  int64_t frames() const { return frames_; }
  float length() const { return sampleRate_ > 0 ? float(double(frames_) / sampleRate_) : 0.0f; }
  // Interleaved frames; of a compressed clip, only those prepared are valid.
  const int16_t* samples() const { return samples_.get(); }

  // Makes frames [first, end) valid in samples(): a compressed clip decodes
  // the pieces holding them that it has not yet, and lets its decoder go
  // once it has them all. The mixer calls this under its lock before it
  // reads a clip. False when decoding failed just now (decodeProblem() says
  // how, naming the file); what could not be decoded stays silent.
  bool Prepare(int64_t first, int64_t end) { return !stream_ || DecodePieces(first, end); }
  bool PrepareAll() { return Prepare(0, frames_); }
  // Every frame is valid: always so for a clip made from samples.
  bool decoded() const { return !stream_; }
  const std::string& decodeProblem() const { return decodeProblem_; }

  // A RIFF/WAVE file of 16-bit PCM, one or two channels, any rate. nullptr
  // with a problem that starts with `file` when the bytes are not one.
  static std::unique_ptr<AudioClip> DecodeWav(std::string_view bytes, const std::string& file, std::string* problem);
  // An Ogg Vorbis file of one or two channels: checked whole now, decoded
  // as it is played. nullptr with a problem that starts with `file` when
  // the file is not one, or is cut short or damaged.
  static std::unique_ptr<AudioClip> OpenVorbis(std::string bytes, const std::string& file, std::string* problem);

 private:
  bool DecodePieces(int64_t first, int64_t end);
  bool DecodePiece(int64_t piece);

  std::string name_;
  int sampleRate_;
  int channels_;
  int64_t frames_;
  std::unique_ptr<int16_t[]> samples_;
  // While compressed: the decoder and which pieces it has decoded.
  std::unique_ptr<VorbisStream> stream_;
  std::vector<bool> pieceDecoded_;
  int64_t piecesLeft_ = 0;
  std::string decodeProblem_;
};

}  // namespace engine
