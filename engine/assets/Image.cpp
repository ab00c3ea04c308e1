#include "engine/assets/Image.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO_WARNINGS
// The failure reasons in words ("Corrupt PNG", "bad zlib header").
#define STBI_FAILURE_USERMSG
#include <stb/stb_image.h>

#include <cstring>
#include <new>

#include <fmt/core.h>

#include "engine/core/Log.h"

namespace engine {

// Touched by one thread at a time: the one decoding, then (after the wait)
// the one that wants the pixels.
struct Image::Decoding {
  std::string png;
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;
  std::string failure;  // why there are no pixels

  void Run() {
    if (png.empty()) {
      failure = "it holds no PNG data";
      return;
    }
    int channels = 0;
    stbi_uc* data = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(png.data()), int(png.size()), &width,
                                          &height, &channels, 4);
    std::string().swap(png);  // not needed again either way
    if (!data) {
      // stb_image keeps the reason per thread.
      const char* reason = stbi_failure_reason();
      failure = reason ? reason : "it holds no PNG data";
      return;
    }
    // A large picture on a device short of memory: a failure like any
    // other, never a picture that claims pixels it does not have.
    try {
      pixels.assign(data, data + size_t(width) * size_t(height) * 4);
    } catch (const std::bad_alloc&) {
      failure = fmt::format("there is not enough memory for its {} x {} pixels", width, height);
    }
    stbi_image_free(data);
  }
};

namespace {
uint32_t ReadBig32(const unsigned char* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}
}  // namespace

Image::Image(int width, int height, std::vector<uint8_t> rgba)
    : decoded_(true), width_(width), height_(height), pixels_(std::move(rgba)), revision_(1) {}

Image::~Image() = default;  // a decoding still under way is waited for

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
  encoded_ = std::move(png);
  decoded_ = false;
  return true;
}

const std::vector<uint8_t>& Image::pixels() {
  EnsureDecoded();
  return pixels_;
}

void Image::DecodeAhead(const ThreadStarter& startThread) {
  if (decoded_ || ahead_ || encoded_.empty() || !startThread) return;
  auto decoding = std::make_shared<Decoding>();
  decoding->png = std::move(encoded_);
  ThreadJoin wait = startThread([decoding] { decoding->Run(); });
  if (!wait) {  // no thread to be had: decoded on first use after all
    encoded_ = std::move(decoding->png);
    return;
  }
  ahead_ = std::move(decoding);
  waitForAhead_ = std::move(wait);
}

void Image::EnsureDecoded() {
  if (decoded_) return;
  std::shared_ptr<Decoding> decoding = std::move(ahead_);
  if (decoding) {
    ThreadJoin wait = std::move(waitForAhead_);
    waitForAhead_ = nullptr;
    wait();
  } else {
    decoding = std::make_shared<Decoding>();
    decoding->png = std::move(encoded_);
    decoding->Run();
  }
  std::string().swap(encoded_);
  if (!decoding->failure.empty()) {
    Log::Error(fmt::format("cannot decode the picture '{}': {}", path().empty() ? "(in memory)" : path(),
                           decoding->failure));
    width_ = height_ = 1;
    pixels_ = {255, 0, 255, 255};
  } else {
    width_ = decoding->width;
    height_ = decoding->height;
    pixels_ = std::move(decoding->pixels);
  }
  // Only now: an exception on the way leaves the picture undecoded, so
  // nothing reads pixels that are not there.
  decoded_ = true;
  wholeReady_ = false;
  ++revision_;
}

void Image::Replace(int width, int height, std::vector<uint8_t> rgba) {
  decoded_ = true;
  ahead_.reset();
  waitForAhead_ = nullptr;  // waits for a decoding whose pixels are no longer wanted
  std::string().swap(encoded_);
  width_ = width;
  height_ = height;
  pixels_ = std::move(rgba);
  wholeReady_ = false;
  ++revision_;
}

uint8_t* Image::EditPixels() {
  EnsureDecoded();
  ++revision_;
  return pixels_.data();
}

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
