#include "tools/vecart/Image.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "tools/vecart/PngFile.h"

namespace vecart {

Image::Image(int width, int height)
    : width_(width), height_(height), rgba_(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0) {}

std::optional<PixelRect> Image::visibleBounds() const {
  int minX = width_, minY = height_, maxX = -1, maxY = -1;
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      if (pixel(x, y)[3] == 0) continue;
      minX = std::min(minX, x);
      maxX = std::max(maxX, x);
      minY = std::min(minY, y);
      maxY = std::max(maxY, y);
    }
  }
  if (maxX < 0) return std::nullopt;
  return PixelRect{minX, minY, maxX - minX + 1, maxY - minY + 1};
}

Image Image::crop(const PixelRect& r) const {
  Image out(r.width, r.height);
  for (int y = 0; y < r.height; ++y) {
    const uint8_t* src = pixel(r.x, r.y + y);
    std::copy(src, src + static_cast<size_t>(r.width) * 4, out.pixel(0, y));
  }
  return out;
}

void Image::paste(const Image& src, int x, int y) {
  for (int sy = 0; sy < src.height(); ++sy) {
    const int dy = y + sy;
    if (dy < 0 || dy >= height_) continue;
    for (int sx = 0; sx < src.width(); ++sx) {
      const int dx = x + sx;
      if (dx < 0 || dx >= width_) continue;
      std::copy(src.pixel(sx, sy), src.pixel(sx, sy) + 4, pixel(dx, dy));
    }
  }
}

void Image::drawOver(const Image& src, int x, int y) {
  for (int sy = 0; sy < src.height(); ++sy) {
    const int dy = y + sy;
    if (dy < 0 || dy >= height_) continue;
    for (int sx = 0; sx < src.width(); ++sx) {
      const int dx = x + sx;
      if (dx < 0 || dx >= width_) continue;
      const uint8_t* s = src.pixel(sx, sy);
      if (s[3] == 0) continue;
      uint8_t* d = pixel(dx, dy);
      const float sa = static_cast<float>(s[3]) / 255.f, da = static_cast<float>(d[3]) / 255.f;
      const float oa = sa + da * (1.f - sa);
      for (int c = 0; c < 3; ++c) {
        const float v = (static_cast<float>(s[c]) * sa + static_cast<float>(d[c]) * da * (1.f - sa)) / oa;
        d[c] = static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L));
      }
      d[3] = static_cast<uint8_t>(std::clamp(std::lround(oa * 255.f), 0L, 255L));
    }
  }
}

void Image::writePng(const std::string& path) const {
  if (width_ <= 0 || height_ <= 0) throw std::runtime_error(path + ": cannot write an empty image");
  if (!writePngFile(path, width_, height_, rgba_.data())) throw std::runtime_error(path + ": cannot write the PNG file");
}

}  // namespace vecart
