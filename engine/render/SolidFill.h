#pragma once

#include <cstdint>

#include "engine/render/DrawList.h"

namespace engine {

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
  // A command's triangles in runs of one fill, in order, so a renderer
  // changes its state once a run: draw(first index, index count, fill).
  // Without a texture to draw from (`textured` false) all is one Blended run.
  template <class Draw>
  void ForEachRun(const DrawList& list, const DrawCommand& c, bool textured, Draw draw) {
    uint32_t start = 0;
    Fill fill = Fill::Textured;
    for (uint32_t k = 0; k + 3 <= c.indexCount; k += 3) {
      const Fill next = textured ? Of(list, c.firstIndex + k, *c.texture) : Fill::Blended;
      if (next != fill && k > start) {
        draw(c.firstIndex + start, k - start, fill);
        start = k;
      }
      fill = next;
    }
    if (c.indexCount > start) draw(c.firstIndex + start, c.indexCount - start, fill);
  }

 private:
  bool IsWhiteAt(Image& image, float u, float v);

  // The last white test, which solid fills repeat all frame.
  const Image* image_ = nullptr;
  uint64_t revision_ = 0;
  float u_ = 0, v_ = 0;
  bool white_ = false;
};

}  // namespace engine
