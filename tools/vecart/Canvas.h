#pragma once
// The drawing surface: premultiplied float RGBA, so repeated "over"
// compositing and faint colours keep their precision until the final
// conversion to 8 bits.

#include "tools/vecart/Image.h"
#include "tools/vecart/Paint.h"
#include "tools/vecart/Rasterizer.h"

#include <vector>

namespace vecart {

class Canvas {
 public:
  Canvas() = default;
  Canvas(int width, int height);  // transparent

  int width() const { return width_; }
  int height() const { return height_; }
  Premul at(int x, int y) const;
  // The box holding everything drawn so far (empty when nothing was).
  // Layers, blurs and masks only ever work inside it.
  const PixelRect& drawnBounds() const { return drawn_; }

  // Paints the covered pixels source-over (the eraser removes instead).
  void fill(const Coverage& coverage, const Paint& paint, float opacity = 1.f);
  // Fills an outline in canvas space.
  void fill(const Outline& outline, const Paint& paint, float opacity = 1.f);
  // Composites another canvas of the same size over this one, optionally
  // only where a mask covers.
  void drawLayer(const Canvas& layer, float opacity = 1.f, const Coverage* mask = nullptr);
  // Removes this canvas's colour wherever the layer covers ("destination
  // out"), in proportion to the layer's opacity.
  void eraseLayer(const Canvas& layer, float opacity = 1.f);
  // Gaussian-like blur (three box passes) with the given standard deviation.
  void blur(float sigma);

  Image toImage() const;
  // Back to transparent; cheap, as only the drawn box is touched.
  void clear();

 private:
  size_t index(int x, int y) const {
    return (static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4;
  }
  void markDrawn(int x0, int y0, int x1, int y1);

  int width_ = 0;
  int height_ = 0;
  std::vector<float> px_;
  PixelRect drawn_;
};

}  // namespace vecart
