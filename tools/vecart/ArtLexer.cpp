/*
 * Splits one line of the shape language into string tokens in a single left-to-right pass, and
 * checks names for the parser. Tokens carry no type, so the parser tells words, numbers and
 * expressions apart by their text. Commas separate just as spaces do.
 */
#include "tools/vecart/ArtLexer.h"

#include <algorithm>
#include <cctype>

namespace vecart::lang {

std::vector<std::string> tokenize(const std::string& line, const Loc& loc) {
  std::vector<std::string> tokens;
  size_t i = 0;
  const size_t n = line.size();
  auto space = [](char c) { return std::isspace(static_cast<unsigned char>(c)) || c == ','; };
  while (i < n) {
    while (i < n && space(line[i])) ++i;
    if (i >= n) break;
    // A '#' starts a comment if it is the first token, ends the line or has whitespace after it.
    // Otherwise it begins a colour, so "fill #f00 # red" yields fill and #f00.
    if (line[i] == '#' && (tokens.empty() || i + 1 == n || std::isspace(static_cast<unsigned char>(line[i + 1])))) break;
    if (line[i] == '=') {
      tokens.emplace_back("=");
      ++i;
      continue;
    }
    if (line[i] == '"') {
      const size_t close = line.find('"', i + 1);
      if (close == std::string::npos) fail(loc, "missing closing '\"'");
      tokens.push_back(line.substr(i, close - i + 1));  // quotes kept: a word literal
      i = close + 1;
      continue;
    }
    const size_t start = i;
    int depth = 0;
    while (i < n) {
      const char c = line[i];
      if (c == '(') {
        ++depth;
      } else if (c == ')') {
        if (--depth < 0) fail(loc, "unbalanced ')'");
      } else if (depth == 0 && (space(c) || c == '=')) {
        break;
      }
      ++i;
    }
    if (depth > 0) fail(loc, "missing ')'");
    tokens.push_back(line.substr(start, i - start));
  }
  return tokens;
}

std::string joined(const std::vector<std::string>& tokens, size_t from) {
  std::string s;
  for (size_t i = from; i < tokens.size(); ++i) {
    if (i > from) s += ' ';
    s += tokens[i];
  }
  return s;
}

bool isPlainName(const std::string& t) {
  if (t.empty() || !isNameStart(t[0])) return false;
  return std::all_of(t.begin(), t.end(), isNameChar);
}

void requireName(const std::string& t, const Loc& loc, const std::string& what) {
  if (!isPlainName(t)) fail(loc, inQuotes(t) + " is not a valid " + what + " (letters, digits, _ and {var})");
}

}  // namespace vecart::lang
