#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Sprite.h"
#include "engine/core/ThreadStarter.h"
#include "engine/scene/Asset.h"

namespace engine {

// An RGBA8 picture, decoded from its PNG on first use, or ahead of it on
// another thread. Its size is known before that, from the PNG's header.
class Image : public Asset {
 public:
  Image() = default;
  Image(int width, int height, std::vector<uint8_t> rgba);
  ~Image() override;
  std::string_view TypeName() const override { return "engine.Image"; }

  int width();
  int height();
  const std::vector<uint8_t>& pixels();
  // The whole picture as one sprite.
  const Sprite* AsSprite();
  // Takes the bytes of a PNG file and checks its layout without decoding
  // it (the signature, a sane size in the header, every chunk whole up to
  // the closing one). False with what is wrong; the picture is unusable then.
  bool SetEncoded(std::string png, std::string* problem);
  // Nothing happens when already decoded; a failure leaves a 1x1 magenta
  // picture and writes an error naming the file and what failed. After
  // DecodeAhead it waits for that decoding and takes its result; what a
  // failure does is the same.
  void EnsureDecoded();
  // Starts decoding on a thread from `startThread`, so that first use finds the
  // pixels ready. Nothing happens without a thread, or when already decoded.
  void DecodeAhead(const ThreadStarter& startThread);
  bool decoded() const { return decoded_; }
  // For pictures made at run time (the font atlas). Both count as a change.
  void Replace(int width, int height, std::vector<uint8_t> rgba);
  uint8_t* EditPixels();
  // Bumped whenever the pixels change, so backends know to upload again.
  uint64_t revision() const { return revision_; }

  // Pictures larger than this are refused before decoding (the game's
  // largest sheet is 2048 x 1408).
  static constexpr int kMaxSide = 8192;
  static constexpr int64_t kMaxPixels = int64_t(1) << 25;

 private:
  struct Decoding;  // a PNG's decoding: what goes in and what comes out

  std::string encoded_;  // the PNG until it is decoded, or handed to a decoding ahead
  std::shared_ptr<Decoding> ahead_;  // under way startThread the main thread
  ThreadJoin waitForAhead_;
  bool decoded_ = false;
  int width_ = 0;
  int height_ = 0;
  std::vector<uint8_t> pixels_;
  uint64_t revision_ = 0;
  Sprite whole_;
  bool wholeReady_ = false;
};

}  // namespace engine
