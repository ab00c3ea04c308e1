#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Asset.h"

namespace engine {

class VorbisStream;

// A sound as 16-bit PCM, mono or stereo, at its own sample rate (the mixer
// resamples). Loaded from "<path>.ogg" or "<path>.wav" by the resource store
// ({"asset": "audio/bgm"}, ResourceStore::Load<AudioClip>("audio/bgm")).
//
// An Ogg Vorbis clip is decoded as it plays: loading only checks the file,
// and each piece is decoded before its first use, so forty seconds of music
// cost the start of the game nothing. Without a device the mixer decodes
// what it is about to read itself (Prepare); while a device pulls, it only
// reads pieces that are ready and asks for the next ones ahead (Want), which
// the audio decoder decodes off the device's callback (DecodeWanted).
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

  // A clip whose file comes later (ResourceStore::Later): silent and empty
  // until it arrives. A source playing it waits, and is heard from the
  // clip's start once it is there.
  static std::unique_ptr<AudioClip> Awaiting(std::string name);
  bool awaited() const { return awaited_; }
  // The file arrived: an Ogg Vorbis or WAV file, as a clip loads. Taken
  // under the running engine's mixer lock, as a device may be pulling.
  bool TakeLateFile(std::string bytes, const std::string& file, std::string* problem) override;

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
  // reads a clip when no device pulls. False when decoding failed just now
  // (decodeProblem() says how, naming the file); what could not be decoded
  // stays silent.
  bool Prepare(int64_t first, int64_t end) { return decoded() || DecodePieces(first, end); }
  bool PrepareAll() { return Prepare(0, frames_); }
  // Every frame is valid: always so for a clip made from samples.
  bool decoded() const { return allDecoded_.load(std::memory_order_acquire); }
  // The first failure to decode (set where the decoding ran).
  std::string decodeProblem() const;

  // Decoding ahead, for a mixer pulled by a device. Ready: frames
  // [first, end) are valid now (FirstMissing: the first that is not, or -1).
  // Want: asks for them to be decoded; true when a piece not asked for
  // before is. All are safe on the device's thread: they neither lock nor
  // allocate.
  bool Ready(int64_t first, int64_t end) const { return FirstMissing(first, end) < 0; }
  int64_t FirstMissing(int64_t first, int64_t end) const;
  bool Want(int64_t first, int64_t end);
  // The decoder's step: decodes one piece towards the lowest piece asked
  // for and not ready (those before it are decoded on the way). False when
  // none was asked for; a failure is written to `problem`.
  bool DecodeWanted(std::string* problem);
  // For a device's callback that finds the piece holding `first` not
  // ready: decodes it there and then if it is the next one the decoder
  // comes to, which costs one piece (the first play of a clip from its
  // start, or a decoder thread behind a device that pulls faster than it
  // plays). False, decoding nothing, when it would take a jump (that is
  // left to the decoder thread). Waits for at most the one piece the
  // decoder thread may be decoding. A failure is written to `problem`.
  bool DecodeNext(int64_t first, std::string* problem);

  // A RIFF/WAVE file of 16-bit PCM, one or two channels, any rate. nullptr
  // with a problem that starts with `file` when the bytes are not one.
  static std::unique_ptr<AudioClip> DecodeWav(std::string_view bytes, const std::string& file, std::string* problem);
  // An Ogg Vorbis file of one or two channels: checked whole now, decoded
  // as it is played. nullptr with a problem that starts with `file` when
  // the file is not one, or is cut short or damaged.
  static std::unique_ptr<AudioClip> OpenVorbis(std::string bytes, const std::string& file, std::string* problem);

 private:
  void TakeStream(std::unique_ptr<VorbisStream> stream);
  bool DecodePieces(int64_t first, int64_t end);
  bool DecodeUpTo(int64_t piece);
  // The piece to decode next on the way to `piece` (the decoder lock held).
  int64_t OnTheWayTo(int64_t piece) const;
  bool DecodePiece(int64_t piece);
  bool PieceReady(int64_t piece) const { return pieceReady_[size_t(piece)].load(std::memory_order_acquire) != 0; }

  std::string name_;
  int sampleRate_;
  int channels_;
  int64_t frames_;
  std::unique_ptr<int16_t[]> samples_;
  // While compressed: the decoder, which pieces it has decoded and which
  // are asked for. A piece is written before it is marked ready, and read
  // only once it is, so the mixer reads while the decoder writes others.
  // decodeMutex_ keeps decoding to one thread at a time.
  mutable std::mutex decodeMutex_;
  std::unique_ptr<VorbisStream> stream_;
  int64_t pieces_ = 0;
  std::unique_ptr<std::atomic<uint8_t>[]> pieceReady_;
  std::unique_ptr<std::atomic<uint8_t>[]> pieceWanted_;
  int64_t piecesLeft_ = 0;
  std::atomic<bool> allDecoded_{true};
  std::string decodeProblem_;
  bool awaited_ = false;  // the file is still on its way (read under the mixer's lock)
};

}  // namespace engine
