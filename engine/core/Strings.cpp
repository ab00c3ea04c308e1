/*
 * Trims, splits and tests text; the trimmed views point into the caller's characters, which must
 * outlive them, while the split parts are copies.
 */
#include "engine/core/Strings.h"

namespace engine {

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

std::string_view TrimWhitespace(std::string_view s) {
  auto ws = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!s.empty() && ws(s.front())) s.remove_prefix(1);
  while (!s.empty() && ws(s.back())) s.remove_suffix(1);
  return s;
}

// Gives one part more than there are separators, empty parts included: "a,,b" split at ',' gives
// "a", "" and "b", and an empty text gives one empty part.
std::vector<std::string> SplitString(std::string_view s, char separator) {
  std::vector<std::string> out;
  size_t start = 0;
  for (;;) {
    size_t pos = s.find(separator, start);
    if (pos == std::string_view::npos) {
      out.emplace_back(s.substr(start));
      return out;
    }
    out.emplace_back(s.substr(start, pos - start));
    start = pos + 1;
  }
}

bool EndsWith(std::string_view s, std::string_view suffix) {
  // Sizes first: with a suffix longer than s the subtraction would wrap and substr would throw.
  return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

}  // namespace engine
