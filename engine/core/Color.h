/*
 * A colour value of four floats that can be built and combined at compile time. Channels are
 * stored as given and may leave 0..1; ToHex limits them only in the text it writes.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Linear 0..1 channels, straight (not premultiplied) alpha.
struct Color {
  float r = 1;
  float g = 1;
  float b = 1;
  float a = 1;

  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}

  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }

  // "#RRGGBB" or "#RRGGBBAA"; nothing for any other text.
  static std::optional<Color> FromHex(std::string_view text);
  std::string ToHex() const;

  constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
  constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
  // Compares floats exactly, so a colour rounded through hex text may differ from its source.
  constexpr bool operator==(const Color&) const = default;
};

}  // namespace engine
