#pragma once
// Points, affine maps and flattened outlines: the common ground of the
// path builder, the stroker and the rasteriser. Everything is in pixels,
// y pointing down.

#include <cmath>
#include <vector>

namespace vecart {

struct Vec2 {
  float x = 0.f;
  float y = 0.f;
};

inline Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
inline Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
inline Vec2 operator-(Vec2 a) { return {-a.x, -a.y}; }
inline Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
inline float dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
inline float cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }
inline float length(Vec2 a) { return std::sqrt(dot(a, a)); }
inline Vec2 lerp(Vec2 a, Vec2 b, float t) { return a + (b - a) * t; }

// x' = a*x + c*y + e, y' = b*x + d*y + f (the matrix order SVG uses).
struct Affine {
  float a = 1.f, b = 0.f, c = 0.f, d = 1.f, e = 0.f, f = 0.f;

  Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + e, b * p.x + d * p.y + f}; }
  // How much lengths grow on average; stroke widths and radii scale by it.
  float meanScale() const { return std::sqrt(std::fabs(a * d - b * c)); }

  static Affine translate(float dx, float dy) { return {1.f, 0.f, 0.f, 1.f, dx, dy}; }
  static Affine scale(float sx, float sy) { return {sx, 0.f, 0.f, sy, 0.f, 0.f}; }
  static Affine rotate(float degrees) {
    const float r = degrees * 3.14159265358979f / 180.f;
    const float cs = std::cos(r), sn = std::sin(r);
    return {cs, sn, -sn, cs, 0.f, 0.f};
  }
  static Affine rotateAround(float degrees, Vec2 centre) {
    return translate(centre.x, centre.y) * rotate(degrees) * translate(-centre.x, -centre.y);
  }
  // Reflection across the vertical line x = axis.
  static Affine flipX(float axis) { return {-1.f, 0.f, 0.f, 1.f, 2.f * axis, 0.f}; }

  // (m * n).apply(p) == m.apply(n.apply(p)): n is applied first.
  friend Affine operator*(const Affine& m, const Affine& n) {
    return {m.a * n.a + m.c * n.b, m.b * n.a + m.d * n.b, m.a * n.c + m.c * n.d,
            m.b * n.c + m.d * n.d, m.a * n.e + m.c * n.f + m.e, m.b * n.e + m.d * n.f + m.f};
  }
};

// A flattened contour. Filling treats every polyline as closed; stroking
// honours the flag.
struct Polyline {
  std::vector<Vec2> points;
  bool closed = false;
};

using Outline = std::vector<Polyline>;

// Flattening error allowed, in pixels: small enough that even the area a
// curve loses to its chords stays far below what anti-aliasing shows.
inline constexpr float kTolerance = 0.03f;

}  // namespace vecart
