#pragma once

#include <cstdint>

namespace engine {

class DrawList;
class Image;

// Which triangles of a draw list are plain colour: all three corners
// sample the same texel and every texel a linear filter blends there is
// opaque white, so the triangle shows only its vertex colours. A renderer
// may draw those untextured (and, where opaque, unblended), which a
// software rasteriser fills many times faster.
class SolidFill {
 public:
  enum class Fill { Textured, Blended, Opaque };

  // The triangle whose indices start at firstIndex, drawn from `image`.
  Fill Of(const DrawList& list, uint32_t firstIndex, Image& image);

 private:
  bool IsWhiteAt(Image& image, float u, float v);

  // The last white test, which solid fills repeat all frame.
  const Image* image_ = nullptr;
  uint64_t revision_ = 0;
  float u_ = 0, v_ = 0;
  bool white_ = false;
};

}  // namespace engine
