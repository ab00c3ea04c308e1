#pragma once

#include "engine/core/Vector2.h"
#include "engine/render/Rect.h"

namespace engine {

// A rectangle in whole output pixels (origin top left).
struct PixelRect {
  int x = 0, y = 0, width = 0, height = 0;
  bool empty() const { return width <= 0 || height <= 0; }
  bool operator==(const PixelRect&) const = default;
};

// Where the 720x1280 reference area lands in a window: scaled to fit and
// centred, the bars beside or above it in the letterbox colour. Every
// platform draws and reads the pointer through the same mapping, so a tap
// lands on the same button wherever the game runs.
struct Viewport {
  int width = 1, height = 1;         // the drawable area, output pixels
  float pixelsPerPointX = 1;         // output pixels per window point (CSS pixel in a browser)
  float pixelsPerPointY = 1;
  float scale = 1, x = 0, y = 0;     // reference units to output pixels

  // The mapping for a drawable area of that many pixels.
  static Viewport Fit(int width, int height, float pixelsPerPointX = 1, float pixelsPerPointY = 1);

  Vector2 ToPixels(Vector2 reference) const { return {x + reference.x * scale, y + reference.y * scale}; }
  // A window point (where the platform reports the pointer) in reference units.
  Vector2 PointToReference(Vector2 point) const;
  // How far a press may travel before it is a drag (a scroll), in reference
  // units. A finger's slop is a length on the glass, so it is set in window
  // points (CSS pixels in a browser), as the platforms' own is: the same
  // wherever the reference area is shrunk or magnified to.
  static constexpr float kTouchSlopPoints = 10;
  float TouchSlop() const { return kTouchSlopPoints * (pixelsPerPointX + pixelsPerPointY) * 0.5f / scale; }
  // The whole drawable area, letterbox bars included, in reference units.
  Rect Window() const { return {-x / scale, -y / scale, float(width) / scale, float(height) / scale}; }
  // A reference rectangle in window points.
  Rect ReferenceToPoints(const Rect& reference) const;
  // A clip in whole pixels, grown outwards to the pixels it touches, so that
  // nothing inside it is cut; empty when none shows.
  PixelRect ClipOf(const Rect& clip) const;
  bool operator==(const Viewport&) const = default;
};

}  // namespace engine
