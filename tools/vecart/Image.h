#pragma once
// An 8-bit RGBA picture with straight alpha: the form pieces are trimmed,
// packed and written in.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vecart {

struct PixelRect {
  int x = 0, y = 0, width = 0, height = 0;
};

class Image {
 public:
  Image() = default;
  Image(int width, int height);  // transparent

  int width() const { return width_; }
  int height() const { return height_; }
  uint8_t* pixel(int x, int y) { return &rgba_[index(x, y)]; }
  const uint8_t* pixel(int x, int y) const { return &rgba_[index(x, y)]; }
  const std::vector<uint8_t>& rgba() const { return rgba_; }

  // The smallest rectangle holding every pixel that is not fully
  // transparent; nothing for an empty picture.
  std::optional<PixelRect> visibleBounds() const;
  Image crop(const PixelRect& r) const;
  // Copies src with its top-left at (x, y), replacing what was there.
  void paste(const Image& src, int x, int y);
  // Composites src over this picture with its top-left at (x, y).
  void drawOver(const Image& src, int x, int y);

  // Gives fully transparent pixels near visible ones the colour of their
  // visible neighbours (alpha stays 0), spreading up to `passes` pixels, so
  // that filtering a scaled sprite never blends in transparent black.
  void bleedColour(int passes);

  // Throws std::runtime_error naming the path when the file cannot be written.
  void writePng(const std::string& path) const;

 private:
  size_t index(int x, int y) const {
    return (static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4;
  }
  int width_ = 0;
  int height_ = 0;
  std::vector<uint8_t> rgba_;
};

}  // namespace vecart
