#include "engine/assets/Image.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO_WARNINGS
// The failure reasons in words ("Corrupt PNG", "bad zlib header").
#define STBI_FAILURE_USERMSG
#include <stb/stb_image.h>

#include <condition_variable>
#include <cstring>
#include <mutex>
#include <new>

#include <fmt/core.h>

#include "engine/assets/DecodeQueue.h"
#include "engine/core/Log.h"

namespace engine {

// Made by the picture, then run once: by the thread that claims it first,
// the queue's or one of its own ahead of use, or the one that wants the
// pixels. Whoever did not claim it waits for it to finish.
struct Image::Decoding {
  std::shared_ptr<const std::string> png;
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;
  std::vector<uint64_t> white;
  std::string failure;  // why there are no pixels

  // Runs it here unless another thread has already taken it.
  void RunIfWaiting() {
    if (!Claim()) return;
    try {
      Run();
    } catch (...) {
      failure = "it could not be decoded";
    }
    Finish();
  }
  // Once it has been run, by whichever thread.
  void Wait() {
    std::unique_lock<std::mutex> lock(mutex_);
    done_.wait(lock, [this] { return state_ == State::Finished; });
  }

 private:
  bool Claim() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (state_ != State::Waiting) return false;
    state_ = State::Running;
    return true;
  }
  void Finish() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      state_ = State::Finished;
    }
    done_.notify_all();
  }
  void Run() {
    if (!png || png->empty()) {
      failure = "it holds no PNG data";
      return;
    }
    int channels = 0;
    stbi_uc* data = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(png->data()), int(png->size()), &width,
                                          &height, &channels, 4);
    png.reset();  // the picture keeps its own hold on it
    if (!data) {
      // stb_image keeps the reason per thread.
      const char* reason = stbi_failure_reason();
      failure = reason ? reason : "it holds no PNG data";
      return;
    }
    // A large picture on a device short of memory: a failure like any
    // other, never a picture that claims pixels it does not have.
    const size_t texels = size_t(width) * size_t(height);
    try {
      pixels.assign(data, data + texels * 4);
      white.assign((texels + 63) / 64, 0);
    } catch (const std::bad_alloc&) {
      std::vector<uint8_t>().swap(pixels);
      failure = fmt::format("there is not enough memory for its {} x {} pixels", width, height);
    }
    stbi_image_free(data);
    if (!failure.empty()) return;
    for (size_t i = 0; i < texels; ++i) {
      uint32_t texel;
      std::memcpy(&texel, &pixels[i * 4], 4);
      if (texel == 0xFFFFFFFFu) white[i / 64] |= uint64_t(1) << (i % 64);
    }
  }

  enum class State { Waiting, Running, Finished };
  std::mutex mutex_;
  std::condition_variable done_;
  State state_ = State::Waiting;
};

namespace {
// PNG stores its numbers with the highest byte first: 00 00 01 00 is 256. Widening each byte
// before the shift keeps the top one out of the sign bit of an int.
uint32_t ReadBig32(const unsigned char* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}
}  // namespace

Image::Image(int width, int height, std::vector<uint8_t> rgba)
    : decoded_(true), everDecoded_(true), width_(width), height_(height), pixels_(std::move(rgba)), revision_(1) {}

Image::~Image() = default;  // a decoding still under way is waited for

// A size of 0 means not known yet. After SetEncoded it is known, so asking for it starts no
// decoding.
int Image::width() {
  if (width_ == 0) EnsureDecoded();
  return width_;
}

int Image::height() {
  if (height_ == 0) EnsureDecoded();
  return height_;
}

bool Image::SetEncoded(std::string png, std::string* problem) {
  auto fail = [&](const std::string& what) {
    *problem = what;
    return false;
  };
  static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  const auto* data = reinterpret_cast<const unsigned char*>(png.data());
  const size_t size = png.size();
  if (size < 8 || std::memcmp(data, kSignature, 8) != 0) return fail("not a PNG file (no PNG signature)");
  size_t at = 8;
  bool header = false, pixels = false;
  while (true) {
    if (at + 8 > size) return fail(fmt::format("cut short: it ends at byte {} before its closing IEND chunk", size));
    const uint32_t length = ReadBig32(data + at);
    const std::string type(reinterpret_cast<const char*>(data + at + 4), 4);
    if (length > 0x7FFFFFFFu) return fail(fmt::format("the '{}' chunk at byte {} has an impossible length", type, at));
    if (uint64_t(at) + 12 + length > size)
      return fail(fmt::format("cut short: the '{}' chunk at byte {} needs {} bytes, only {} are there", type, at,
                              uint64_t(length) + 12, size - at));
    const unsigned char* body = data + at + 8;
    if (!header) {
      if (type != "IHDR" || length != 13) return fail("the PNG does not start with its header chunk (IHDR)");
      const uint32_t w = ReadBig32(body), h = ReadBig32(body + 4);
      if (w == 0 || h == 0) return fail(fmt::format("the header gives an empty size ({} x {})", w, h));
      if (w > uint32_t(kMaxSide) || h > uint32_t(kMaxSide) || int64_t(w) * int64_t(h) > kMaxPixels)
        return fail(fmt::format("{} x {} pixels is larger than a picture may be ({} a side, {} pixels)", w, h,
                                kMaxSide, kMaxPixels));
      width_ = int(w);
      height_ = int(h);
      header = true;
    } else if (type == "IDAT") {
      pixels = true;
    } else if (type == "IEND") {
      if (!pixels) return fail("no image data (no IDAT chunk)");
      break;
    }
    at += 12 + length;
  }
  ahead_.reset();
  waitForAhead_ = nullptr;
  encoded_ = std::make_shared<const std::string>(std::move(png));
  decoded_ = everDecoded_ = false;
  std::vector<uint8_t>().swap(pixels_);
  white_.clear();
  wholeReady_ = false;
  ++revision_;
  return true;
}

void Image::AwaitFile(int width, int height) {
  Replace(width, height, {});
  awaited_ = true;
  decoded_ = everDecoded_ = false;
}

bool Image::TakeLateFile(std::string bytes, const std::string& file, std::string* problem) {
  if (!awaited_) return *problem = file + ": arrived, but its picture is loaded already", false;
  const int width = width_, height = height_;
  std::string what;
  if (!SetEncoded(std::move(bytes), &what)) {
    *problem = file + ": " + what;
  } else if (width_ != width || height_ != height) {
    *problem = fmt::format("{}: arrived {} x {}, but the list of later files gave {} x {}", file, width_, height_,
                           width, height);
  } else {
    awaited_ = false;
    return true;
  }
  AwaitFile(width, height);
  return false;
}

const std::vector<uint8_t>& Image::pixels() {
  EnsureDecoded();
  return pixels_;
}

std::shared_ptr<Image::Decoding> Image::NewDecoding() {
  auto decoding = std::make_shared<Decoding>();
  decoding->png = encoded_;
  return decoding;
}

void Image::DecodeAhead(const ThreadStarter& startThread) {
  if (decoded_ || ahead_ || !encoded_ || !startThread) return;
  auto decoding = NewDecoding();
  ThreadJoin wait = startThread([decoding] { decoding->RunIfWaiting(); });
  if (!wait) return;  // no thread to be had: decoded on first use after all
  ahead_ = std::move(decoding);
  waitForAhead_ = std::move(wait);
}

void Image::DecodeNow(const ThreadStarter& startThread) {
  if (!ahead_ || waitForAhead_) return DecodeAhead(startThread);
  if (!startThread) return;
  std::shared_ptr<Decoding> decoding = ahead_;
  // Its turn in the queue will find it taken.
  waitForAhead_ = startThread([decoding] { decoding->RunIfWaiting(); });
}

void Image::DecodeIn(DecodeQueue& queue) {
  if (decoded_ || ahead_ || !encoded_) return;
  auto decoding = NewDecoding();
  if (queue.Add([decoding] { decoding->RunIfWaiting(); })) ahead_ = std::move(decoding);
}

void Image::EnsureDecoded() {
  if (decoded_) return;
  if (awaited_) {
    const size_t texels = size_t(width_) * size_t(height_);
    pixels_.assign(texels * 4, 0);
    white_.assign((texels + 63) / 64, 0);
    decoded_ = true;
    if (!everDecoded_) ++revision_;
    everDecoded_ = true;
    return;
  }
  std::shared_ptr<Decoding> decoding = std::move(ahead_);
  if (!decoding) decoding = NewDecoding();
  // Not started yet (the queue had others first): no reason to wait for it.
  decoding->RunIfWaiting();
  decoding->Wait();
  // A thread of its own is done with it: let it go.
  ThreadJoin joined = std::move(waitForAhead_);
  waitForAhead_ = nullptr;
  if (joined) joined();
  TakeDecoding(*decoding);
}

void Image::TakeDecoding(Decoding& decoding) {
  const int oldWidth = width_, oldHeight = height_;
  if (!decoding.failure.empty()) {
    Log::Error(fmt::format("cannot decode the picture '{}': {}", path().empty() ? "(in memory)" : path(),
                           decoding.failure));
    width_ = height_ = 1;
    pixels_ = {255, 0, 255, 255};
    white_.clear();
    encoded_.reset();  // nothing to decode again from
  } else {
    width_ = decoding.width;
    height_ = decoding.height;
    pixels_ = std::move(decoding.pixels);
    white_ = std::move(decoding.white);
  }
  // Only now: an exception on the way leaves the picture undecoded, so
  // nothing reads pixels that are not there.
  decoded_ = true;
  if (width_ != oldWidth || height_ != oldHeight) wholeReady_ = false;
  if (!everDecoded_) ++revision_;
  everDecoded_ = true;
}

void Image::ReleasePixels() {
  if (!decoded_ || !(encoded_ || awaited_) || ahead_) return;
  if (white_.size() != (size_t(width_) * size_t(height_) + 63) / 64) return;
  std::vector<uint8_t>().swap(pixels_);
  decoded_ = false;
}

bool Image::IsOpaqueWhite(int x, int y) {
  if (awaited_) return false;
  if (!decoded_ && !everDecoded_) EnsureDecoded();
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return false;
  const size_t i = size_t(y) * size_t(width_) + size_t(x);
  if (decoded_) {
    const uint8_t* p = &pixels_[i * 4];
    return p[0] == 0xFF && p[1] == 0xFF && p[2] == 0xFF && p[3] == 0xFF;
  }
  return (white_[i / 64] >> (i % 64)) & 1;
}

void Image::Replace(int width, int height, std::vector<uint8_t> rgba) {
  decoded_ = everDecoded_ = true;
  ahead_.reset();
  waitForAhead_ = nullptr;  // waits for a decoding whose pixels are no longer wanted
  encoded_.reset();
  white_.clear();
  width_ = width;
  height_ = height;
  pixels_ = std::move(rgba);
  wholeReady_ = false;
  ++revision_;
}

uint8_t* Image::EditPixels() {
  EnsureDecoded();
  // Edited, the pixels can no longer come from the PNG.
  encoded_.reset();
  white_.clear();
  ++revision_;
  return pixels_.data();
}

// The address stays the same for the life of the picture; after a decoding or a Replace the next
// call refills the same sprite with the new size.
const Sprite* Image::AsSprite() {
  if (!wholeReady_) {
    wholeReady_ = true;
    whole_.name = path();
    whole_.image = this;
    whole_.width = width();
    whole_.height = height();
    whole_.canvas = {float(whole_.width), float(whole_.height)};
  }
  return &whole_;
}

}  // namespace engine
