/*
 * Tells triangles that need their texture from those that show only vertex colour: equal
 * coordinates at all three corners over opaque white texels make the texture irrelevant, and the
 * corner alphas then decide between blending and plain filling. The last white test is remembered
 * by picture, revision and coordinate.
 */
#include "engine/render/SolidFill.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/Image.h"
#include "engine/render/DrawList.h"

namespace engine {

SolidFill::Fill SolidFill::Of(const DrawList& list, uint32_t firstIndex, Image& image) {
  const DrawVertex& a = list.vertices[list.indices[firstIndex]];
  const DrawVertex& b = list.vertices[list.indices[firstIndex + 1]];
  const DrawVertex& c = list.vertices[list.indices[firstIndex + 2]];
  if (a.u != b.u || a.u != c.u || a.v != b.v || a.v != c.v || !IsWhiteAt(image, a.u, a.v)) return Fill::Textured;
  const bool opaque = (a.color >> 24) == 0xFF && (b.color >> 24) == 0xFF && (c.color >> 24) == 0xFF;
  return opaque ? Fill::Opaque : Fill::Blended;
}

bool SolidFill::IsWhiteAt(Image& image, float u, float v) {
  if (image_ == &image && revision_ == image.revision() && u_ == u && v_ == v) return white_;
  // Every texel a linear filter may blend there.
  const int width = image.width(), height = image.height();
  // Texel centres lie at half units: in a picture 4 wide, u = 0.5 gives x = 1.5, so columns 1 and
  // 2 are tested.
  const float x = u * float(width) - 0.5f, y = v * float(height) - 0.5f;
  // Casting a NaN or an infinity to int is undefined, so such a coordinate counts as not white
  // first.
  bool white = std::isfinite(x) && std::isfinite(y);
  for (int dy = 0; white && dy < 2; ++dy)
    for (int dx = 0; white && dx < 2; ++dx) {
      const int tx = std::clamp(int(std::floor(x)) + dx, 0, width - 1);
      const int ty = std::clamp(int(std::floor(y)) + dy, 0, height - 1);
      white = image.IsOpaqueWhite(tx, ty);
    }
  image_ = &image;
  revision_ = image.revision();
  u_ = u;
  v_ = v;
  white_ = white;
  return white;
}

}  // namespace engine
