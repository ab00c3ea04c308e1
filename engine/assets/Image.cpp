#include "engine/assets/Image.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO_WARNINGS
#include <stb/stb_image.h>

#include "engine/core/Log.h"

namespace engine {

Image::Image(int width, int height, std::vector<uint8_t> rgba)
    : decoded_(true), width_(width), height_(height), pixels_(std::move(rgba)), revision_(1) {}

int Image::width() {
  EnsureDecoded();
  return width_;
}

int Image::height() {
  EnsureDecoded();
  return height_;
}

const std::vector<uint8_t>& Image::pixels() {
  EnsureDecoded();
  return pixels_;
}

void Image::EnsureDecoded() {
  if (decoded_) return;
  decoded_ = true;
  int w = 0, h = 0, channels = 0;
  stbi_uc* data = nullptr;
  if (!encoded.empty())
    data = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(encoded.data()), int(encoded.size()), &w, &h,
                                 &channels, 4);
  else
    data = stbi_load(sourceFile.c_str(), &w, &h, &channels, 4);
  if (!data) {
    Log::Error("cannot decode image '" + (path().empty() ? sourceFile : path()) + "': " + stbi_failure_reason());
    width_ = height_ = 1;
    pixels_ = {255, 0, 255, 255};
  } else {
    width_ = w;
    height_ = h;
    pixels_.assign(data, data + size_t(w) * size_t(h) * 4);
    stbi_image_free(data);
  }
  ++revision_;
}

void Image::Replace(int width, int height, std::vector<uint8_t> rgba) {
  decoded_ = true;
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
