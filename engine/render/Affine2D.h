#pragma once

#include "engine/core/Vector2.h"
#include "engine/render/Rect.h"

namespace engine {

// Scale then translate (no rotation): what the UI's local positions and
// scales add up to from a root to an element.
struct Affine2D {
  Vector2 scale{1, 1};
  Vector2 offset;

  constexpr Vector2 Apply(Vector2 p) const { return {p.x * scale.x + offset.x, p.y * scale.y + offset.y}; }
  Vector2 Inverse(Vector2 p) const {
    return {scale.x != 0 ? (p.x - offset.x) / scale.x : 0, scale.y != 0 ? (p.y - offset.y) / scale.y : 0};
  }
  Rect Apply(const Rect& r) const {
    Vector2 a = Apply(r.min()), b = Apply(r.max());
    float x0 = a.x < b.x ? a.x : b.x, x1 = a.x < b.x ? b.x : a.x;
    float y0 = a.y < b.y ? a.y : b.y, y1 = a.y < b.y ? b.y : a.y;
    return {x0, y0, x1 - x0, y1 - y0};
  }
  // this after inner: first inner, then this.
  constexpr Affine2D operator*(const Affine2D& inner) const {
    return {{scale.x * inner.scale.x, scale.y * inner.scale.y},
            {scale.x * inner.offset.x + offset.x, scale.y * inner.offset.y + offset.y}};
  }
};

}  // namespace engine
