/*
 * Turns WAV and Ogg Vorbis files into 16-bit samples the mixer can read. WAV data is converted
 * whole at load. Vorbis data is decoded into one preallocated block in pieces, each with a ready
 * flag and a wanted flag. Readers check and set those flags without a lock, while decoding, the
 * stream and the failure text stay under decodeMutex_. Want marks pieces, and DecodeWanted,
 * DecodeNext and DecodePieces all end in DecodePiece, which publishes a piece and drops the stream
 * after the last one. A clip made by Awaiting stays empty until TakeLateFile fills it.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cstring>

#include <fmt/format.h>

#include "engine/assets/ResourceStore.h"
#include "engine/audio/AudioDecoder.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioModule.h"
#include "engine/core/RunningEngine.h"
#include "engine/audio/VorbisStream.h"

namespace engine {

namespace {

// Each byte is widened before its shift, since a top byte of 128 or more shifted by 24 would not
// fit a signed int.
uint32_t Read32(const unsigned char* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint16_t Read16(const unsigned char* p) { return uint16_t(p[0] | p[1] << 8); }

// The folder is cut off before the dot is sought, so a dot in a folder name does no harm:
// "a.b/sfx.hit.wav" gives "sfx.hit".
std::string Stem(const std::string& file) {
  size_t slash = file.find_last_of('/');
  std::string name = slash == std::string::npos ? file : file.substr(slash + 1);
  size_t dot = name.find_last_of('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

// A file that comes later gives an empty clip at once instead of a failure; TakeLateFile fills
// that same object, so pointers to it stay good.
std::unique_ptr<Asset> LoadWav(ResourceStore& store, const std::string& file, std::string* problem) {
  if (store.Later(file)) return AudioClip::Awaiting(Stem(file));
  FileRead bytes = store.Read(file);
  if (!bytes) {
    *problem = bytes.problem;
    return nullptr;
  }
  return AudioClip::DecodeWav(bytes.bytes, file, problem);
}

std::unique_ptr<Asset> LoadVorbis(ResourceStore& store, const std::string& file, std::string* problem) {
  if (store.Later(file)) return AudioClip::Awaiting(Stem(file));
  FileRead bytes = store.Read(file);
  if (!bytes) {
    *problem = bytes.problem;
    return nullptr;
  }
  return AudioClip::OpenVorbis(std::move(bytes.bytes), file, problem);
}

// The initialiser runs for its side effect: both extensions are registered during static
// initialisation.
const bool loadersRegistered = [] {
  ResourceStore::RegisterLoader(".wav", LoadWav);
  ResourceStore::RegisterLoader(".ogg", LoadVorbis);
  return true;
}();

}  // namespace

// frames_ and samples_ are computed from channels_, so these members must stay declared in this
// order. Samples that do not fill a frame are dropped: 5 samples in stereo give 2 frames and copy
// 4.
AudioClip::AudioClip(std::string name, int sampleRate, int channels, std::vector<int16_t> samples)
    : name_(std::move(name)),
      sampleRate_(sampleRate),
      channels_(channels < 1 ? 1 : channels),
      frames_(int64_t(samples.size()) / channels_),
      samples_(new int16_t[size_t(frames_ * channels_)]) {
  std::copy(samples.begin(), samples.begin() + frames_ * channels_, samples_.get());
}

AudioClip::AudioClip(std::string name, std::unique_ptr<VorbisStream> stream) : name_(std::move(name)) {
  TakeStream(std::move(stream));
}

// Shared by the compressed constructor and TakeLateFile. The stream must not be null.
void AudioClip::TakeStream(std::unique_ptr<VorbisStream> stream) {
  sampleRate_ = stream->sampleRate();
  channels_ = stream->channels();
  frames_ = stream->frames();
  // Left uninitialised: untouched pages of a large block cost nothing
  // until a piece is decoded into them.
  samples_.reset(new int16_t[size_t(frames_ * channels_)]);
  stream_ = std::move(stream);
  // Rounded up so a short last piece counts: 10000 frames make 3 pieces, the last holding 1808.
  pieces_ = (frames_ + kPieceFrames - 1) / kPieceFrames;
  pieceReady_.reset(new std::atomic<uint8_t>[size_t(pieces_)]);
  pieceWanted_.reset(new std::atomic<uint8_t>[size_t(pieces_)]);
  piecesLeft_ = pieces_;
  for (int64_t p = 0; p < pieces_; ++p) {
    pieceReady_[size_t(p)].store(0, std::memory_order_relaxed);
    pieceWanted_[size_t(p)].store(0, std::memory_order_relaxed);
  }
  allDecoded_.store(pieces_ == 0, std::memory_order_release);
  // With no pieces, DecodePiece never runs to let the stream go, so it is dropped here.
  if (pieces_ == 0) stream_.reset();
  // Comes last because the decoder's thread can reach the clip as soon as it is listed; its lock
  // also publishes the relaxed stores above.
  AudioDecoder::Shared().Register(this);
}

std::unique_ptr<AudioClip> AudioClip::Awaiting(std::string name) {
  auto clip = std::make_unique<AudioClip>(std::move(name), 0, 1, std::vector<int16_t>{});
  clip->awaited_ = true;
  return clip;
}

// The file is parsed before the mixer's lock is taken, so a device waits only for the members to
// be swapped. On failure the clip is left unchanged and still awaited.
bool AudioClip::TakeLateFile(std::string bytes, const std::string& file, std::string* problem) {
  if (!awaited_) return *problem = file + ": arrived, but its clip is loaded already", false;
  std::unique_ptr<AudioClip> wav;
  std::unique_ptr<VorbisStream> stream;
  if (file.size() >= 4 && file.compare(file.size() - 4, 4, ".wav") == 0) {
    if (!(wav = DecodeWav(bytes, file, problem))) return false;
  } else if (!(stream = VorbisStream::Open(std::move(bytes), file, problem))) {
    return false;
  }
  RunningEngine::Services* running = RunningEngine::IfRunning();
  // The shared pointer is declared before the guard, so it outlives it and the mixer cannot go
  // while locked.
  std::shared_ptr<AudioMixer> mixer = running && running->audio ? running->audio->sharedMixer() : nullptr;
  AudioMixer::Guard guard(mixer.get());
  if (wav) {
    sampleRate_ = wav->sampleRate_;
    channels_ = wav->channels_;
    frames_ = wav->frames_;
    // allDecoded_ needs no change: an awaiting clip is built from an empty sample list and has it
    // true already.
    samples_ = std::move(wav->samples_);
  } else {
    TakeStream(std::move(stream));
  }
  awaited_ = false;
  return true;
}

AudioClip::~AudioClip() {
  // pieceReady_ is set only by TakeStream, which also registers, so it tells whether there is
  // anything to unregister. Unregister waits for a running pass, which must end before the members
  // go.
  if (pieceReady_) AudioDecoder::Shared().Unregister(this);
}

std::string AudioClip::decodeProblem() const {
  std::lock_guard<std::mutex> lock(decodeMutex_);
  return decodeProblem_;
}

// With frames from 5000 wanted and piece 1 (4096 to 8191) not ready, the answer is 5000, not 4096;
// if only piece 2 is missing, it is 8192.
int64_t AudioClip::FirstMissing(int64_t first, int64_t end) const {
  if (decoded()) return -1;
  first = std::max<int64_t>(first, 0);
  end = std::min(end, frames_);
  for (int64_t piece = first / kPieceFrames; piece * kPieceFrames < end; ++piece)
    if (!PieceReady(piece)) return std::max(first, piece * kPieceFrames);
  return -1;
}

bool AudioClip::Want(int64_t first, int64_t end) {
  if (decoded()) return false;
  first = std::max<int64_t>(first, 0);
  end = std::min(end, frames_);
  bool asked = false;
  for (int64_t piece = first / kPieceFrames; piece * kPieceFrames < end; ++piece) {
    if (PieceReady(piece)) continue;
    // The exchange returns the old flag, so only the first request for a piece counts as new and
    // wakes the decoder.
    if (pieceWanted_[size_t(piece)].exchange(1, std::memory_order_relaxed) == 0) asked = true;
  }
  return asked;
}

bool AudioClip::DecodeWanted(std::string* problem) {
  // One piece a call, so a device's callback that decodes the next piece
  // itself never waits for more than one.
  std::lock_guard<std::mutex> lock(decodeMutex_);
  if (!stream_) return false;
  for (int64_t piece = 0; piece < pieces_; ++piece) {
    if (PieceReady(piece) || !pieceWanted_[size_t(piece)].load(std::memory_order_relaxed)) continue;
    // The return is true even after a failure, since the piece is finished either way and the
    // caller repeats until false. decodeProblem_ is read directly because decodeProblem() would
    // lock the held mutex again.
    if (!DecodePiece(OnTheWayTo(piece))) *problem = decodeProblem_;
    return true;
  }
  return false;
}

bool AudioClip::DecodeNext(int64_t first, std::string* problem) {
  if (decoded()) return true;
  // frames_ is above zero here, as an empty clip counts as decoded, so the clamp's bounds are in
  // order.
  const int64_t piece = std::clamp<int64_t>(first, 0, frames_ - 1) / kPieceFrames;
  // The decoder's thread decodes one piece at a time under this lock, so
  // waiting for it costs one piece at most; it may well bring this one.
  std::lock_guard<std::mutex> lock(decodeMutex_);
  // Checked again under the lock, since the decoder's thread may have finished this piece, or the
  // whole clip, during the wait.
  if (!stream_ || PieceReady(piece)) return true;
  if (stream_->position() != piece * kPieceFrames) return false;
  if (!DecodePiece(piece)) *problem = decodeProblem_;
  return true;
}

bool AudioClip::DecodePieces(int64_t first, int64_t end) {
  std::lock_guard<std::mutex> lock(decodeMutex_);
  first = std::max<int64_t>(first, 0);
  end = std::min(end, frames_);
  // Below, the decoding call stands before "&& ok" so that one failure does not skip the remaining
  // pieces.
  bool ok = true;
  for (int64_t piece = first / kPieceFrames; stream_ && piece * kPieceFrames < end; ++piece)
    if (!PieceReady(piece)) ok = DecodeUpTo(piece) && ok;
  return ok;
}

int64_t AudioClip::OnTheWayTo(int64_t piece) const {
  // The decoder only goes forward, so the pieces it passes on its way to
  // this one are decoded into place rather than decoded and thrown away.
  const int64_t at = stream_->position();
  // A stream already at or past the piece, or off a piece boundary, has no whole pieces to fill on
  // the way. Otherwise, at frame 8192 and heading for piece 5, pieces 2 to 4 are tried first.
  if (at < 0 || at >= piece * kPieceFrames || at % kPieceFrames != 0) return piece;
  for (int64_t p = at / kPieceFrames; p < piece; ++p)
    if (!PieceReady(p)) return p;
  return piece;
}

// Ends even when decoding fails, because each round marks one more piece ready.
bool AudioClip::DecodeUpTo(int64_t piece) {
  bool ok = true;
  while (stream_ && !PieceReady(piece)) ok = DecodePiece(OnTheWayTo(piece)) && ok;
  return ok;
}

bool AudioClip::DecodePiece(int64_t piece) {
  const int64_t start = piece * kPieceFrames;
  std::string problem;
  // Only the first failure is reported: a clip that cannot be decoded warns once.
  bool ok = true;
  if (!stream_->Decode(start, std::min(kPieceFrames, frames_ - start), samples_.get() + start * channels_, &problem) &&
      decodeProblem_.empty()) {
    decodeProblem_ = problem;
    ok = false;
  }
  // Release pairs with the acquire in PieceReady, so a reader that sees the flag also sees the
  // samples. It is set after a failure too, so the piece is not tried again.
  pieceReady_[size_t(piece)].store(1, std::memory_order_release);
  if (--piecesLeft_ == 0) {
    stream_.reset();
    allDecoded_.store(true, std::memory_order_release);
  }
  return ok;
}

std::unique_ptr<AudioClip> AudioClip::OpenVorbis(std::string bytes, const std::string& file, std::string* problem) {
  std::unique_ptr<VorbisStream> stream = VorbisStream::Open(std::move(bytes), file, problem);
  if (!stream) return nullptr;
  return std::make_unique<AudioClip>(Stem(file), std::move(stream));
}

std::unique_ptr<AudioClip> AudioClip::DecodeWav(std::string_view bytes, const std::string& file,
                                                std::string* problem) {
  auto fail = [&](const std::string& what) -> std::unique_ptr<AudioClip> {
    *problem = file + ": " + what;
    return nullptr;
  };
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  const size_t size = bytes.size();
  if (size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0)
    return fail("not a WAV file (no RIFF/WAVE header)");

  bool haveFormat = false;
  uint16_t format = 0, channels = 0, blockAlign = 0, bits = 0;
  uint32_t rate = 0;
  const unsigned char* pcm = nullptr;
  uint32_t pcmBytes = 0;

  size_t at = 12;
  while (at + 8 <= size) {
    std::string id(reinterpret_cast<const char*>(data + at), 4);
    uint32_t chunk = Read32(data + at + 4);
    const unsigned char* body = data + at + 8;
    size_t left = size - at - 8;
    // Checked before any of the body is read, so the reads below stay inside the file.
    if (chunk > left) {
      if (id == "data")
        return fail(fmt::format("the sound data is cut short ({} of {} bytes)", left, chunk));
      return fail(fmt::format("the '{}' chunk is cut short", id));
    }
    if (id == "fmt ") {
      if (chunk < 16) return fail("the format chunk is too short");
      format = Read16(body);
      channels = Read16(body + 2);
      rate = Read32(body + 4);
      blockAlign = Read16(body + 12);
      bits = Read16(body + 14);
      // WAVE_FORMAT_EXTENSIBLE names the real format in its sub-format GUID.
      if (format == 0xFFFE) {
        if (chunk < 40) return fail("the extensible format chunk is too short");
        format = Read16(body + 24);
      }
      haveFormat = true;
    } else if (id == "data") {
      pcm = body;
      pcmBytes = chunk;
    }
    // A 5-byte chunk moves on by 14: 8 of header, 5 of body, 1 of padding. If the final padding
    // byte is absent, the loop condition simply ends the walk.
    at += 8 + size_t(chunk) + (chunk & 1u);  // chunks are padded to even sizes
  }

  // Checked after the walk, so the chunks may come in any order; a repeated chunk replaces the
  // earlier one.
  if (!haveFormat) return fail("no format chunk");
  if (format != 1) return fail(fmt::format("sample format {} is not PCM (16-bit PCM only)", format));
  if (bits != 16) return fail(fmt::format("{}-bit samples are not supported (16-bit PCM only)", bits));
  if (channels != 1 && channels != 2)
    return fail(fmt::format("{} channels are not supported (mono or stereo only)", channels));
  if (rate == 0 || rate > 384000) return fail(fmt::format("sample rate {} is not usable", rate));
  if (blockAlign != channels * 2)
    return fail(fmt::format("frame size {} does not match {} channel(s) of 16 bits", blockAlign, channels));
  if (!pcm) return fail("no sound data (no data chunk)");
  // blockAlign is 2 or 4 by now, so the remainder never divides by zero.
  if (pcmBytes % blockAlign != 0)
    return fail(fmt::format("the sound data holds {} bytes, not a whole number of {}-byte frames", pcmBytes,
                            blockAlign));

  std::vector<int16_t> samples(pcmBytes / 2);
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = int16_t(Read16(pcm + 2 * i));
  return std::make_unique<AudioClip>(Stem(file), int(rate), int(channels), std::move(samples));
}

}  // namespace engine
