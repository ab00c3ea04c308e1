#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Sprite.h"
#include "engine/core/ThreadStarter.h"
#include "engine/scene/Asset.h"

namespace engine {

class DecodeQueue;

// An RGBA8 picture, decoded from its PNG on first use, or ahead of it on
// another thread. Its size is known before that, from the PNG's header.
//
// A picture from a PNG may let its pixels go once a texture holds them
// (ReleasePixels): the PNG stays, a few times smaller, so the pixels can be
// decoded again should they be wanted (a lost WebGL context, a screenshot).
// What the renderers ask of the pixels every frame, whether a texel is
// opaque white, is worked out at decoding and kept apart.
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
  // A picture whose PNG comes later, of the size the list of later files
  // gives: until it arrives its pixels are transparent, so whatever lies
  // under it shows in its place (a card's colour under a portrait), and
  // every rectangle of its atlas is where it will be.
  void AwaitFile(int width, int height);
  bool awaited() const { return awaited_; }
  // The PNG arrived: it must have the size awaited (the atlas was checked
  // against that); otherwise the stand-in stays and the problem says so.
  bool TakeLateFile(std::string bytes, const std::string& file, std::string* problem) override;
  // Nothing happens when already decoded; a failure leaves a 1x1 magenta
  // picture and writes an error naming the file and what failed. After
  // DecodeAhead or DecodeIn it takes that decoding's result, waiting for it
  // if it is under way, or doing it here if it has not started; what a
  // failure does is the same.
  void EnsureDecoded();
  // Starts decoding on a thread from `startThread`, so that first use finds the
  // pixels ready. Nothing happens without a thread, or when already decoded.
  void DecodeAhead(const ThreadStarter& startThread);
  // The same, in the queue's turn.
  void DecodeIn(DecodeQueue& queue);
  // Decodes it on a thread from `startThread` now, ahead of its turn in a queue
  // (or as DecodeAhead does when it is in none).
  void DecodeNow(const ThreadStarter& startThread);
  // The pixels are in memory (from a decoding, or made at run time).
  bool decoded() const { return decoded_; }
  // Frees the pixels of a picture that can decode them again (one from a
  // PNG, never edited); nothing happens to any other.
  void ReleasePixels();
  // Whether the texel at (x, y) is opaque white, with or without the pixels
  // in memory. Decodes a picture that never was.
  bool IsOpaqueWhite(int x, int y);
  // For pictures made at run time (the font atlas). Both count as a change.
  void Replace(int width, int height, std::vector<uint8_t> rgba);
  uint8_t* EditPixels();
  // Bumped whenever the pixels change, so backends know to upload again
  // (decoding the same PNG again is no change).
  uint64_t revision() const { return revision_; }

  // Pictures larger than this are refused before decoding (the game's
  // largest sheet is 2048 x 1408).
  static constexpr int kMaxSide = 8192;
  static constexpr int64_t kMaxPixels = int64_t(1) << 25;

  struct Decoding;  // a PNG's decoding: what goes in and what comes out

 private:
  void TakeDecoding(Decoding& decoding);
  std::shared_ptr<Decoding> NewDecoding();

  std::shared_ptr<const std::string> encoded_;  // the PNG, kept while the pixels can come from it
  std::shared_ptr<Decoding> ahead_;  // queued or under way beside the main thread
  ThreadJoin waitForAhead_;
  bool decoded_ = false;
  bool everDecoded_ = false;
  bool awaited_ = false;  // the PNG is still on its way (AwaitFile)
  int width_ = 0;
  int height_ = 0;
  std::vector<uint8_t> pixels_;
  std::vector<uint64_t> white_;  // a bit per texel: opaque white (while the pixels are away)
  uint64_t revision_ = 0;
  Sprite whole_;
  bool wholeReady_ = false;
};

}  // namespace engine
