/*
 * Keeps a picture as premultiplied RGBA floats and composites shapes and whole layers onto it. The
 * drawn rectangle bounds the pixels that may be non-zero; layering, blurring, clearing and
 * exporting visit only that area. Code that adds paint must therefore extend it through markDrawn,
 * or its pixels would be left out of the picture and survive a clear. Erasing only lowers values,
 * so it leaves the rectangle as it is.
 */
#include "tools/vecart/Canvas.h"

#include <algorithm>
#include <cmath>

namespace vecart {

namespace {

// One box pass of radius r along a line of n pixels, stride apart.
void boxPass(float* data, int n, size_t stride, int r, std::vector<float>& scratch) {
  // Results go to scratch first, because the sliding sum still has to subtract original values
  // that writing in place would have overwritten. The stride counts floats, not pixels.
  scratch.assign(static_cast<size_t>(n) * 4, 0.f);
  float sum[4] = {0.f, 0.f, 0.f, 0.f};
  const float inv = 1.f / static_cast<float>(2 * r + 1);
  auto get = [&](int i, int c) { return (i < 0 || i >= n) ? 0.f : data[static_cast<size_t>(i) * stride + c]; };
  for (int i = -r; i <= r; ++i) {
    for (int c = 0; c < 4; ++c) sum[c] += get(i, c);
  }
  for (int i = 0; i < n; ++i) {
    for (int c = 0; c < 4; ++c) {
      scratch[static_cast<size_t>(i) * 4 + c] = sum[c] * inv;
      // Slides the window one pixel instead of summing it again, so the cost per pixel does not
      // grow with r. With r 1, moving on from pixel 0 adds pixel 2 and drops pixel -1, which reads
      // as 0.
      sum[c] += get(i + r + 1, c) - get(i - r, c);
    }
  }
  for (int i = 0; i < n; ++i) {
    for (int c = 0; c < 4; ++c) data[static_cast<size_t>(i) * stride + c] = scratch[static_cast<size_t>(i) * 4 + c];
  }
}

}  // namespace

Canvas::Canvas(int width, int height)
    : width_(width), height_(height), px_(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0.f) {}

Premul Canvas::at(int x, int y) const {
  const float* p = &px_[index(x, y)];
  return {p[0], p[1], p[2], p[3]};
}

// Takes a half-open rectangle, clips it to the canvas and grows the drawn area to hold both; an
// empty one changes nothing.
void Canvas::markDrawn(int x0, int y0, int x1, int y1) {
  x0 = std::max(x0, 0);
  y0 = std::max(y0, 0);
  x1 = std::min(x1, width_);
  y1 = std::min(y1, height_);
  if (x0 >= x1 || y0 >= y1) return;
  // An empty drawn area sits at 0, 0, and joining with it would stretch the result to the corner.
  if (drawn_.width > 0) {
    x0 = std::min(x0, drawn_.x);
    y0 = std::min(y0, drawn_.y);
    x1 = std::max(x1, drawn_.x + drawn_.width);
    y1 = std::max(y1, drawn_.y + drawn_.height);
  }
  drawn_ = {x0, y0, x1 - x0, y1 - y0};
}

// The coverage must lie within the canvas, since its pixels are indexed without clipping.
void Canvas::fill(const Coverage& coverage, const Paint& paint, float opacity) {
  if (coverage.empty()) return;
  const bool erase = paint.kind() == Paint::Kind::Erase;
  // One colour throughout needs sampling just once; a gradient with a single stop counts as that.
  const bool solid = paint.kind() == Paint::Kind::Solid || paint.stops().size() == 1;
  const Premul flat = paint.sample(0.f, 0.f);
  for (int y = 0; y < coverage.height; ++y) {
    const int cy = coverage.y0 + y;
    for (int x = 0; x < coverage.width; ++x) {
      const float c = coverage.values[static_cast<size_t>(y) * static_cast<size_t>(coverage.width) + x] * opacity;
      if (c <= 0.f) continue;
      const int cx = coverage.x0 + x;
      float* d = &px_[index(cx, cy)];
      if (erase) {
        const float keep = 1.f - std::min(c, 1.f);
        // Colour is scaled along with alpha because it is premultiplied: erasing at 0.5 halves all
        // four values and keeps the hue.
        for (int k = 0; k < 4; ++k) d[k] *= keep;
        continue;
      }
      // Gradients are sampled at the pixel's centre, hence the half.
      const Premul s = solid ? flat : paint.sample(static_cast<float>(cx) + 0.5f, static_cast<float>(cy) + 0.5f);
      const float sa = s.a * c;
      const float keep = 1.f - sa;
      d[0] = s.r * c + d[0] * keep;
      d[1] = s.g * c + d[1] * keep;
      d[2] = s.b * c + d[2] * keep;
      d[3] = sa + d[3] * keep;
    }
  }
  if (!erase) markDrawn(coverage.x0, coverage.y0, coverage.x0 + coverage.width, coverage.y0 + coverage.height);
}

void Canvas::fill(const Outline& outline, const Paint& paint, float opacity) {
  fill(rasterize(outline, width_, height_), paint, opacity);
}

// Lays the layer over this canvas at the same coordinates, without an offset. Opacity and mask
// scale its premultiplied colour and alpha alike.
void Canvas::drawLayer(const Canvas& layer, float opacity, const Coverage* mask) {
  PixelRect r = layer.drawn_;
  if (mask) {
    // Only where both the layer and its mask are.
    const int x0 = std::max(r.x, mask->x0), y0 = std::max(r.y, mask->y0);
    const int x1 = std::min(r.x + r.width, mask->x0 + mask->width);
    const int y1 = std::min(r.y + r.height, mask->y0 + mask->height);
    // Without the clamp, a layer and mask that do not meet would give a negative size.
    r = {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
  }
  const int x1 = std::min({r.x + r.width, width_, layer.width_});
  const int y1 = std::min({r.y + r.height, height_, layer.height_});
  for (int y = r.y; y < y1; ++y) {
    for (int x = r.x; x < x1; ++x) {
      const float* s = &layer.px_[layer.index(x, y)];
      if (s[3] <= 0.f) continue;
      const float f = opacity * (mask ? mask->at(x, y) : 1.f);
      if (f <= 0.f) continue;
      float* d = &px_[index(x, y)];
      const float keep = 1.f - s[3] * f;
      for (int k = 0; k < 4; ++k) d[k] = s[k] * f + d[k] * keep;
    }
  }
  if (opacity > 0.f) markDrawn(r.x, r.y, x1, y1);
}

// Only the layer's alpha matters: at 0.25 and full opacity, three quarters of what lies beneath
// remains.
void Canvas::eraseLayer(const Canvas& layer, float opacity) {
  const PixelRect& r = layer.drawn_;
  const int x1 = std::min({r.x + r.width, width_, layer.width_});
  const int y1 = std::min({r.y + r.height, height_, layer.height_});
  for (int y = r.y; y < y1; ++y) {
    for (int x = r.x; x < x1; ++x) {
      const float a = layer.px_[layer.index(x, y) + 3] * opacity;
      if (a <= 0.f) continue;
      float* d = &px_[index(x, y)];
      const float keep = 1.f - std::min(a, 1.f);
      for (int k = 0; k < 4; ++k) d[k] *= keep;
    }
  }
}

void Canvas::blur(float sigma) {
  // Written as a negation so that a NaN sigma returns as well.
  if (!(sigma > 0.f) || drawn_.width == 0) return;
  // Three passes of a box of width w have the variance 3 * (w*w - 1) / 12.
  const float box = (std::sqrt(4.f * sigma * sigma + 1.f) - 1.f) / 2.f;
  // Solves that variance for the radius, r = (w - 1) / 2: sigma 2 gives 1.56, rounded to 2. The
  // lower bound makes even a tiny sigma blur a little; the upper one keeps the conversion to int
  // in range.
  const int r = static_cast<int>(std::clamp(std::round(box), 1.f, static_cast<float>(std::max(width_, height_))));
  // The blur spreads at most 3r beyond what is drawn; the canvas edge acts
  // as transparent.
  markDrawn(drawn_.x - 3 * r, drawn_.y - 3 * r, drawn_.x + drawn_.width + 3 * r, drawn_.y + drawn_.height + 3 * r);
  // Taken after the area has grown, so the passes also write the pixels the blur spreads into.
  const PixelRect b = drawn_;
  std::vector<float> scratch;
  for (int pass = 0; pass < 3; ++pass) {
    // A box blur splits into rows and then columns, so each pass costs two line sweeps instead of
    // a square window per pixel.
    for (int y = b.y; y < b.y + b.height; ++y) boxPass(&px_[index(b.x, y)], b.width, 4, r, scratch);
    for (int x = b.x; x < b.x + b.width; ++x) {
      boxPass(&px_[index(x, b.y)], b.height, static_cast<size_t>(width_) * 4, r, scratch);
    }
  }
}

void Canvas::clear() {
  for (int y = drawn_.y; y < drawn_.y + drawn_.height; ++y) {
    std::fill_n(&px_[index(drawn_.x, y)], static_cast<size_t>(drawn_.width) * 4, 0.f);
  }
  drawn_ = {};
}

Image Canvas::toImage() const {
  Image img(width_, height_);
  auto to8 = [](float v) { return static_cast<uint8_t>(std::clamp(std::lround(v * 255.f), 0L, 255L)); };
  for (int y = drawn_.y; y < drawn_.y + drawn_.height; ++y) {
    for (int x = drawn_.x; x < drawn_.x + drawn_.width; ++x) {
      const float* s = &px_[index(x, y)];
      uint8_t* d = img.pixel(x, y);
      const uint8_t a = to8(s[3]);
      // Skipping pixels that round to zero alpha also avoids dividing by zero below.
      if (a == 0) continue;
      // The image holds straight alpha, so colour is divided by the unrounded alpha: (0.25, 0, 0,
      // 0.5) becomes 128, 0, 0, 128.
      const float inv = 1.f / s[3];
      d[0] = to8(s[0] * inv);
      d[1] = to8(s[1] * inv);
      d[2] = to8(s[2] * inv);
      d[3] = a;
    }
  }
  return img;
}

}  // namespace vecart
