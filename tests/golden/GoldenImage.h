#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace golden {

// An RGBA8 picture, and what the golden screenshot tests do with one:
// shrink it to the size the references are kept at, compare it with a
// reference within a tolerance, and draw where two pictures differ.
class GoldenImage {
 public:
  // How far two pictures may drift apart (font hinting, rounding in a
  // compiler's float code) and still count as the same.
  struct Tolerance {
    int channel = 8;       // a pixel is "beyond" when any channel differs by more
    double share = 0.005;  // at most this share of the pixels may be beyond
  };

  struct Difference {
    bool sizeMismatch = false;
    long pixels = 0;       // pixels compared
    long beyond = 0;       // pixels with a channel beyond the tolerance
    int largest = 0;       // largest channel difference seen
    bool Within(const Tolerance& t) const;
    double Share() const { return pixels > 0 ? double(beyond) / double(pixels) : 0.0; }
  };

  GoldenImage() = default;
  GoldenImage(int width, int height, std::vector<uint8_t> rgba);

  int width() const { return width_; }
  int height() const { return height_; }
  const std::vector<uint8_t>& rgba() const { return rgba_; }
  const uint8_t* Pixel(int x, int y) const { return &rgba_[(size_t(y) * size_t(width_) + size_t(x)) * 4]; }

  // Every factor x factor block averaged into one pixel (a box filter,
  // rounded to nearest). Both sides must be multiples of the factor.
  GoldenImage Downscaled(int factor) const;

  static Difference Compare(const GoldenImage& expected, const GoldenImage& actual, const Tolerance& tolerance);
  // The actual picture faded to grey, with the pixels beyond the tolerance
  // in full red, so a glance shows where and how much changed.
  static GoldenImage DiffImage(const GoldenImage& expected, const GoldenImage& actual, const Tolerance& tolerance);

  // PNG files; false with the problem naming the file.
  static bool Read(const std::string& path, GoldenImage* out, std::string* problem);
  bool Write(const std::string& path, std::string* problem) const;

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<uint8_t> rgba_;
};

}  // namespace golden
