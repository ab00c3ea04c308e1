#include "tools/uiart/Atlas.h"

#include <algorithm>

namespace uiart {

namespace {

constexpr int kBorder = 1;
// How far colour is bled into transparent pixels: bilinear filtering reaches
// one texel, a little more covers a sprite drawn at a slight minification.
constexpr int kBleedPasses = 2;
// The sheet's height is cut to what the sprites use, in steps of this.
constexpr int kHeightStep = 16;

vecart::Image bordered(const vecart::Image& src) {
  const int w = src.width(), h = src.height();
  vecart::Image out(w + 2 * kBorder, h + 2 * kBorder);
  for (int y = 0; y < out.height(); ++y) {
    const int sy = std::clamp(y - kBorder, 0, h - 1);
    for (int x = 0; x < out.width(); ++x) {
      const int sx = std::clamp(x - kBorder, 0, w - 1);
      std::copy(src.pixel(sx, sy), src.pixel(sx, sy) + 4, out.pixel(x, y));
    }
  }
  out.bleedColour(kBleedPasses);
  return out;
}

}  // namespace

std::vector<vecart::AtlasSprite> borderedSprites(const std::vector<UiSprite>& sprites) {
  std::vector<vecart::AtlasSprite> out;
  out.reserve(sprites.size());
  for (const UiSprite& s : sprites) {
    vecart::AtlasSprite a;
    a.name = s.name;
    a.image = bordered(s.image);
    a.margin = kBorder;
    a.canvasWidth = s.image.width();
    a.canvasHeight = s.image.height();
    a.areas = s.areas;
    out.push_back(std::move(a));
  }
  return out;
}

vecart::SheetLayout packSprites(const std::vector<vecart::AtlasSprite>& bordered, int maxSide) {
  return vecart::packSkyline(bordered, maxSide, kHeightStep);
}

}  // namespace uiart
