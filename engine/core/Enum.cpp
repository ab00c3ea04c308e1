/*
 * Turns enumeration values into names and text back into values, working on plain entry tables so
 * the header's templates can share it. Flag sets are split into names on the way out and combined
 * with OR on the way in.
 */
#include "engine/core/Enum.h"

#include <charconv>
#include <vector>

namespace engine {

namespace {
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}
}  // namespace

std::string EnumValueName(int64_t value, const EnumEntry* entries, size_t count, bool flags) {
  // An exact match wins, so a named combination is not split; of two names for one value the
  // earlier entry is used.
  for (size_t i = 0; i < count; ++i)
    if (entries[i].value == value) return entries[i].name;
  if (!flags || value <= 0) return std::to_string(value);

  std::vector<const EnumEntry*> parts;
  int64_t rest = value;
  while (rest != 0) {
    const EnumEntry* best = nullptr;
    for (size_t i = 0; i < count; ++i) {
      int64_t v = entries[i].value;
      // An entry must lie wholly within the remaining bits. With A=1, B=2, AB=3 and C=4, the value
      // 7 takes C, then AB, and reads "AB, C".
      if (v > 0 && (rest & v) == v && (!best || v > best->value)) best = &entries[i];
    }
    if (!best) return std::to_string(value);  // bits that no name covers
    parts.push_back(best);
    rest &= ~best->value;
  }
  std::string out;
  for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
    if (!out.empty()) out += ", ";
    out += (*it)->name;
  }
  return out;
}

std::optional<int64_t> EnumParseName(std::string_view text, const EnumEntry* entries, size_t count, bool flags) {
  auto one = [&](std::string_view piece) -> std::optional<int64_t> {
    piece = Trim(piece);
    for (size_t i = 0; i < count; ++i)
      if (piece == entries[i].name) return entries[i].value;
    int64_t number = 0;
    auto [end, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), number);
    // The number must fill the whole piece, so "12x" is refused, as is one too large for 64 bits.
    if (ec == std::errc() && end == piece.data() + piece.size() && !piece.empty()) return number;
    return std::nullopt;
  };
  if (!flags) return one(text);
  int64_t value = 0;
  size_t start = 0;
  for (;;) {
    size_t comma = text.find(',', start);
    auto piece = text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
    auto v = one(piece);
    // One bad piece refuses the whole text, and an empty piece is bad, as in "A,".
    if (!v) return std::nullopt;
    value |= *v;
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return value;
}

}  // namespace engine
