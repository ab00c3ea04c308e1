/*
 * Builds paints and evaluates them at a position. The factories fill in a kind, its geometry and a
 * stop list that is never empty, which sample relies on when it reads the first stop. Sampling
 * reduces a gradient to a position t along its stops, then blends the two stops around it.
 */
#include "tools/vecart/Paint.h"

#include <algorithm>
#include <cmath>

namespace vecart {

namespace {

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::optional<Colour> Colour::fromHex(std::string_view text) {
  if (text.empty() || text[0] != '#') return std::nullopt;
  text.remove_prefix(1);
  // Checking all digits first means the conversions below never meet hexDigit's -1.
  for (char c : text) {
    if (hexDigit(c) < 0) return std::nullopt;
  }
  float ch[4] = {0.f, 0.f, 0.f, 1.f};
  if (text.size() == 3 || text.size() == 4) {
    // Multiplying by 17 repeats the digit, so "8" reads as "88": 8 * 17 = 136 = 8 * 16 + 8. Alpha
    // keeps its default of 1 when no digit is given for it.
    for (size_t i = 0; i < text.size(); ++i) ch[i] = static_cast<float>(hexDigit(text[i]) * 17) / 255.f;
  } else if (text.size() == 6 || text.size() == 8) {
    for (size_t i = 0; i < text.size() / 2; ++i) {
      ch[i] = static_cast<float>(hexDigit(text[2 * i]) * 16 + hexDigit(text[2 * i + 1])) / 255.f;
    }
  } else {
    return std::nullopt;
  }
  return Colour{ch[0], ch[1], ch[2], ch[3]};
}

Paint Paint::solid(Colour c) {
  Paint p;
  p.stops_ = {c};
  return p;
}

Paint Paint::linear(Vec2 from, Vec2 to, std::vector<Colour> stops) {
  Paint p;
  p.kind_ = Kind::Linear;
  p.stops_ = stops.empty() ? std::vector<Colour>{Colour{}} : std::move(stops);
  p.p0_ = from;
  p.p1_ = to;
  return p;
}

Paint Paint::radial(Vec2 centre, float radius, std::vector<Colour> stops) {
  Paint p;
  p.kind_ = Kind::Radial;
  p.stops_ = stops.empty() ? std::vector<Colour>{Colour{}} : std::move(stops);
  p.p0_ = centre;
  p.radius_ = radius;
  return p;
}

Paint Paint::erase() {
  Paint p;
  p.kind_ = Kind::Erase;
  p.stops_ = {Colour{0.f, 0.f, 0.f, 1.f}};
  return p;
}

Paint Paint::transformed(const Affine& m) const {
  Paint p = *this;
  p.p0_ = m.apply(p0_);
  p.p1_ = m.apply(p1_);
  // One radius cannot become an ellipse, so an uneven map only changes its size: scale(4, 1) has a
  // mean scale of 2 and turns radius 10 into 20.
  p.radius_ = radius_ * m.meanScale();
  return p;
}

Premul Paint::sample(float x, float y) const {
  // A single stop has to leave here, because stops_.size() - 2 below is unsigned and would wrap
  // around.
  if (kind_ == Kind::Solid || kind_ == Kind::Erase || stops_.size() == 1) return premultiply(stops_.front());
  float t = 0.f;
  if (kind_ == Kind::Linear) {
    const Vec2 d = p1_ - p0_;
    const float len2 = dot(d, d);
    // Projects the position onto the gradient line, so only the distance along it matters.
    // Coinciding end points give the first stop instead of a division by zero.
    t = len2 > 0.f ? dot(Vec2{x, y} - p0_, d) / len2 : 0.f;
  } else {
    t = radius_ > 0.f ? length(Vec2{x, y} - p0_) / radius_ : 0.f;
  }
  t = std::clamp(t, 0.f, 1.f) * static_cast<float>(stops_.size() - 1);
  // The cap keeps i + 1 valid at the far end: with three stops t reaches 2, i stays 1 and f
  // becomes 1, which is exactly the last stop.
  const size_t i = std::min(static_cast<size_t>(t), stops_.size() - 2);
  const float f = t - static_cast<float>(i);
  // Interpolating premultiplied keeps a fade to transparent from going grey.
  const Premul a = premultiply(stops_[i]), b = premultiply(stops_[i + 1]);
  return {a.r + (b.r - a.r) * f, a.g + (b.g - a.g) * f, a.b + (b.b - a.b) * f, a.a + (b.a - a.a) * f};
}

}  // namespace vecart
