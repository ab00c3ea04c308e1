/*
 * Holds RGBA pictures and measures how far two of them differ, four bytes to a pixel. Compare
 * counts the pixels that differ too much in a channel, and Within turns that count into a pass or
 * a fail. DiffImage applies the same channel limit to paint those pixels red. Read and Write carry
 * pictures from and to files, and Downscaled makes a smaller one by averaging blocks.
 */
#include "tests/golden/GoldenImage.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

#include <stb/stb_image.h>

#include "engine/render/SoftwareRenderer.h"

namespace golden {

bool GoldenImage::Difference::Within(const Tolerance& t) const {
  // A size mismatch leaves both counts at zero, which would pass as 0 <= 0, so the flag has to be
  // tested first.
  return !sizeMismatch && double(beyond) <= t.share * double(pixels);
}

GoldenImage::GoldenImage(int width, int height, std::vector<uint8_t> rgba)
    : width_(width), height_(height), rgba_(std::move(rgba)) {
  // Checks the member, since the parameter has been moved from. Negative sizes are refused before
  // the casts to size_t could wrap them.
  if (width < 0 || height < 0 || rgba_.size() != size_t(width) * size_t(height) * 4)
    throw std::invalid_argument("GoldenImage: the pixels do not fill the picture's size");
}

GoldenImage GoldenImage::Downscaled(int factor) const {
  if (factor < 1 || width_ % factor != 0 || height_ % factor != 0)
    throw std::invalid_argument("GoldenImage::Downscaled: the size is not a multiple of the factor");
  const int w = width_ / factor, h = height_ / factor;
  const unsigned area = unsigned(factor * factor);
  std::vector<uint8_t> out(size_t(w) * size_t(h) * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int c = 0; c < 4; ++c) {
        unsigned sum = 0;
        for (int dy = 0; dy < factor; ++dy)
          for (int dx = 0; dx < factor; ++dx) sum += Pixel(x * factor + dx, y * factor + dy)[c];
        // Adding half the area rounds to nearest: with factor 2, samples 0, 0, 255, 255 give (510
        // + 2) / 4 = 128.
        out[(size_t(y) * size_t(w) + size_t(x)) * 4 + size_t(c)] = uint8_t((sum + area / 2) / area);
      }
  return GoldenImage(w, h, std::move(out));
}

GoldenImage::Difference GoldenImage::Compare(const GoldenImage& expected, const GoldenImage& actual,
                                             const Tolerance& tolerance) {
  Difference d;
  if (expected.width_ != actual.width_ || expected.height_ != actual.height_) {
    d.sizeMismatch = true;
    return d;
  }
  d.pixels = long(expected.width_) * long(expected.height_);
  for (size_t i = 0; i < expected.rgba_.size(); i += 4) {
    int worst = 0;
    for (size_t c = 0; c < 4; ++c) worst = std::max(worst, std::abs(int(expected.rgba_[i + c]) - int(actual.rgba_[i + c])));
    d.largest = std::max(d.largest, worst);
    // A pixel counts once, by its worst channel, alpha included; a difference equal to the
    // tolerance still passes.
    if (worst > tolerance.channel) ++d.beyond;
  }
  return d;
}

GoldenImage GoldenImage::DiffImage(const GoldenImage& expected, const GoldenImage& actual, const Tolerance& tolerance) {
  std::vector<uint8_t> out(actual.rgba_.size());
  const bool sameSize = expected.width_ == actual.width_ && expected.height_ == actual.height_;
  for (size_t i = 0; i < actual.rgba_.size(); i += 4) {
    int worst = 0;
    if (sameSize)
      for (size_t c = 0; c < 4; ++c)
        worst = std::max(worst, std::abs(int(expected.rgba_[i + c]) - int(actual.rgba_[i + c])));
    // With different sizes the whole picture turns red, and expected's pixels are never indexed.
    if (!sameSize || worst > tolerance.channel) {
      out[i] = 255, out[i + 1] = 0, out[i + 2] = 0;
    } else {
      // Luma, pushed towards white so the red stands out.
      const int luma = (actual.rgba_[i] * 77 + actual.rgba_[i + 1] * 150 + actual.rgba_[i + 2] * 29) >> 8;
      // Maps luma 0 to 160 and 255 to 255.
      const uint8_t grey = uint8_t(160 + luma * 95 / 255);
      out[i] = out[i + 1] = out[i + 2] = grey;
    }
    out[i + 3] = 255;
  }
  return GoldenImage(actual.width_, actual.height_, std::move(out));
}

bool GoldenImage::Read(const std::string& path, GoldenImage* out, std::string* problem) {
  int w = 0, h = 0, channels = 0;
  stbi_uc* data = stbi_load(path.c_str(), &w, &h, &channels, 4);
  if (!data) {
    if (problem) *problem = path + ": not a readable PNG (" + stbi_failure_reason() + ")";
    return false;
  }
  // Copied so that stb's buffer can be freed here; on failure *out keeps its old picture.
  std::vector<uint8_t> pixels(data, data + size_t(w) * size_t(h) * 4);
  stbi_image_free(data);
  *out = GoldenImage(w, h, std::move(pixels));
  return true;
}

bool GoldenImage::Write(const std::string& path, std::string* problem) const {
  return engine::SoftwareRenderer::WritePng(path, width_, height_, rgba_, problem);
}

}  // namespace golden
