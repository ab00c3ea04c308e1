#pragma once
// What a shape is filled with: a solid colour, a linear or radial
// gradient, or the eraser (which removes what lies beneath).

#include "tools/vecart/Geometry.h"

#include <optional>
#include <string_view>
#include <vector>

namespace vecart {

// Straight (not premultiplied) colour, each channel 0..1.
struct Colour {
  float r = 0.f, g = 0.f, b = 0.f, a = 1.f;

  // "#RGB", "#RGBA", "#RRGGBB" or "#RRGGBBAA"; nothing when malformed.
  static std::optional<Colour> fromHex(std::string_view text);
};

// Premultiplied colour, the form all blending works in.
struct Premul {
  float r = 0.f, g = 0.f, b = 0.f, a = 0.f;
};

inline Premul premultiply(const Colour& c) { return {c.r * c.a, c.g * c.a, c.b * c.a, c.a}; }

class Paint {
 public:
  enum class Kind { Solid, Linear, Radial, Erase };

  Paint() = default;
  static Paint solid(Colour c);
  // Stops are spread evenly from the first point (or the centre) outwards.
  static Paint linear(Vec2 from, Vec2 to, std::vector<Colour> stops);
  static Paint radial(Vec2 centre, float radius, std::vector<Colour> stops);
  static Paint erase();

  Kind kind() const { return kind_; }
  const std::vector<Colour>& stops() const { return stops_; }
  // The colour of a solid paint (the first stop of a gradient).
  const Colour& colour() const { return stops_.front(); }

  // Gradient geometry follows the shape into canvas space.
  Paint transformed(const Affine& m) const;
  // The same paint with every colour passed through f.
  template <typename F>
  Paint mapColours(F f) const {
    Paint p = *this;
    for (Colour& c : p.stops_) c = f(c);
    return p;
  }

  // Premultiplied colour at a canvas position.
  Premul sample(float x, float y) const;

 private:
  Kind kind_ = Kind::Solid;
  std::vector<Colour> stops_{Colour{}};
  Vec2 p0_, p1_;
  float radius_ = 0.f;
};

}  // namespace vecart
