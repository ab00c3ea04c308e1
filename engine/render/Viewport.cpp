#include "engine/render/Viewport.h"

#include <algorithm>
#include <cmath>

#include "engine/render/DrawList.h"

namespace engine {

Viewport Viewport::Fit(int width, int height, float pixelsPerPointX, float pixelsPerPointY) {
  Viewport v;
  v.width = std::max(1, width);
  v.height = std::max(1, height);
  v.pixelsPerPointX = pixelsPerPointX > 0 ? pixelsPerPointX : 1;
  v.pixelsPerPointY = pixelsPerPointY > 0 ? pixelsPerPointY : 1;
  // The shape on the glass: a point may be wider than it is tall.
  const float tall = (float(v.height) / v.pixelsPerPointY) / (float(v.width) / v.pixelsPerPointX);
  // Whole reference units, so that a layout's edges do not move by a
  // fraction from one window to the next of the same shape.
  v.referenceHeight = std::clamp(std::round(DrawList::kReferenceWidth * tall), kMinReferenceHeight, kMaxReferenceHeight);
  v.scale = std::min(float(v.width) / DrawList::kReferenceWidth, float(v.height) / v.referenceHeight);
  v.x = (float(v.width) - DrawList::kReferenceWidth * v.scale) * 0.5f;
  v.y = (float(v.height) - v.referenceHeight * v.scale) * 0.5f;
  return v;
}

Rect Viewport::Reference() const { return {0, 0, DrawList::kReferenceWidth, referenceHeight}; }

Vector2 Viewport::PointToReference(Vector2 point) const {
  return {(point.x * pixelsPerPointX - x) / scale, (point.y * pixelsPerPointY - y) / scale};
}

Rect Viewport::ReferenceToPoints(const Rect& r) const {
  return {(x + r.x * scale) / pixelsPerPointX, (y + r.y * scale) / pixelsPerPointY, r.width * scale / pixelsPerPointX,
          r.height * scale / pixelsPerPointY};
}

PixelRect Viewport::ClipOf(const Rect& clip) const {
  PixelRect out;
  out.x = int(x + clip.x * scale);
  out.y = int(y + clip.y * scale);
  out.width = int(x + (clip.x + clip.width) * scale + 0.999f) - out.x;
  out.height = int(y + (clip.y + clip.height) * scale + 0.999f) - out.y;
  return out;
}

}  // namespace engine
