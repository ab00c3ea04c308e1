/*
 * Turns hex text into float channels and back. Both directions scale by 255 and ToHex rounds to
 * the nearest byte, so text that was read comes back with the same values.
 */
#include "engine/core/Color.h"

#include <cmath>
#include <fmt/core.h>

namespace engine {

namespace {
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

std::optional<Color> Color::FromHex(std::string_view text) {
  if (text.empty() || text[0] != '#' || (text.size() != 7 && text.size() != 9)) return std::nullopt;
  // Alpha stays 1 when the text has only six digits.
  float channels[4] = {1, 1, 1, 1};
  for (size_t i = 1, c = 0; i < text.size(); i += 2, ++c) {
    int hi = HexDigit(text[i]);
    int lo = HexDigit(text[i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    channels[c] = float(hi * 16 + lo) / 255.0f;
  }
  return Color(channels[0], channels[1], channels[2], channels[3]);
}

std::string Color::ToHex() const {
  // Clamping first keeps each channel to two digits: 1.5 becomes FF.
  auto byte = [](float v) { return int(std::lround(std::fmin(std::fmax(v, 0.0f), 1.0f) * 255.0f)); };
  if (byte(a) == 255) return fmt::format("#{:02X}{:02X}{:02X}", byte(r), byte(g), byte(b));
  return fmt::format("#{:02X}{:02X}{:02X}{:02X}", byte(r), byte(g), byte(b), byte(a));
}

}  // namespace engine
