/*
 * Holds pixels as one row-major byte array, four bytes per pixel, and does the trimming, copying,
 * blending and colour spreading on it in place or into a new picture. paste and drawOver clip the
 * source against this picture pixel by pixel, so offsets may be negative or reach past the edge.
 * Blending goes through floats and is rounded back to straight alpha for each pixel.
 */
#include "tools/vecart/Image.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>

#include "tools/vecart/PngFile.h"

namespace vecart {

Image::Image(int width, int height)
    : width_(width), height_(height), rgba_(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0) {}

// The extremes start inverted, so maxX is still -1 if no pixel had alpha above 0. A single visible
// pixel at (3, 5) gives {3, 5, 1, 1}, as both ends are included.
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

// The rectangle must lie inside the picture: rows are copied whole, without the clipping that
// paste does.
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
      // Skipping clear source pixels also keeps oa above zero for the division below.
      if (s[3] == 0) continue;
      uint8_t* d = pixel(dx, dy);
      const float sa = static_cast<float>(s[3]) / 255.f, da = static_cast<float>(d[3]) / 255.f;
      const float oa = sa + da * (1.f - sa);
      for (int c = 0; c < 3; ++c) {
        // Colours are weighted by alpha and divided by the result's alpha, since both pictures
        // store straight colour. Source 200 at alpha 51 (0.2) over an opaque 100 gives 200 * 0.2 +
        // 100 * 0.8 = 120.
        const float v = (static_cast<float>(s[c]) * sa + static_cast<float>(d[c]) * da * (1.f - sa)) / oa;
        d[c] = static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L));
      }
      d[3] = static_cast<uint8_t>(std::clamp(std::lround(oa * 255.f), 0L, 255L));
    }
  }
}

void Image::bleedColour(int passes) {
  std::vector<uint8_t> coloured(static_cast<size_t>(width_) * static_cast<size_t>(height_), 0);
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) coloured[static_cast<size_t>(y) * width_ + x] = pixel(x, y)[3] > 0;
  }
  // New colours wait here until the scan ends. Written at once, they would feed pixels later in
  // the same scan, and one pass would spread further than one pixel.
  std::vector<std::pair<size_t, std::array<uint8_t, 3>>> found;
  for (int pass = 0; pass < passes; ++pass) {
    found.clear();
    for (int y = 0; y < height_; ++y) {
      for (int x = 0; x < width_; ++x) {
        if (coloured[static_cast<size_t>(y) * width_ + x]) continue;
        int sum[3] = {0, 0, 0}, n = 0;
        for (int dy = -1; dy <= 1; ++dy) {
          for (int dx = -1; dx <= 1; ++dx) {
            const int nx = x + dx, ny = y + dy;
            if (nx < 0 || ny < 0 || nx >= width_ || ny >= height_) continue;
            if (!coloured[static_cast<size_t>(ny) * width_ + nx]) continue;
            const uint8_t* q = pixel(nx, ny);
            for (int c = 0; c < 3; ++c) sum[c] += q[c];
            ++n;
          }
        }
        if (n == 0) continue;
        // The plain average of up to eight coloured neighbours, rounded down: 10 and 15 give 12.
        found.push_back({static_cast<size_t>(y) * width_ + x,
                         {static_cast<uint8_t>(sum[0] / n), static_cast<uint8_t>(sum[1] / n),
                          static_cast<uint8_t>(sum[2] / n)}});
      }
    }
    if (found.empty()) break;
    for (const auto& [at, rgb] : found) {
      // Only three bytes are copied, which leaves alpha at 0; the separate mask is what lets the
      // next pass build on this pixel.
      std::copy(rgb.begin(), rgb.end(), &rgba_[at * 4]);
      coloured[at] = 1;
    }
  }
}

void Image::writePng(const std::string& path) const {
  if (width_ <= 0 || height_ <= 0) throw std::runtime_error(path + ": cannot write an empty image");
  if (!writePngFile(path, width_, height_, rgba_.data())) throw std::runtime_error(path + ": cannot write the PNG file");
}

}  // namespace vecart
