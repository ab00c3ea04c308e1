#pragma once
// Exact area coverage of filled outlines (non-zero winding, every polyline
// closed implicitly). Each pixel gets the fraction of its square that the
// shape covers, so edges are anti-aliased without supersampling.

#include "tools/vecart/Geometry.h"

#include <vector>

namespace vecart {

// Coverage of one shape over the part of the canvas its bounds touch.
struct Coverage {
  int x0 = 0;
  int y0 = 0;
  int width = 0;
  int height = 0;
  std::vector<float> values;  // row-major, 0..1

  bool empty() const { return width <= 0 || height <= 0; }
  // Canvas coordinates; 0 outside the covered box.
  float at(int x, int y) const {
    if (x < x0 || y < y0 || x >= x0 + width || y >= y0 + height) return 0.f;
    return values[static_cast<size_t>(y - y0) * static_cast<size_t>(width) + static_cast<size_t>(x - x0)];
  }
};

// Rasterises the outline clipped to a canvas of the given size.
Coverage rasterize(const Outline& outline, int canvasWidth, int canvasHeight);

}  // namespace vecart
