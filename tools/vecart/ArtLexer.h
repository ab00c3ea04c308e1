#pragma once
// The shape language's lexer: a line into its tokens, and the rules for names.

#include "tools/vecart/ArtSyntax.h"

#include <string>
#include <vector>

namespace vecart::lang {

// The tokens of one line: numbers, names, expressions in parentheses (kept
// whole), quoted words (quotes kept), "=" on its own; a comment ends the line.
std::vector<std::string> tokenize(const std::string& line, const Loc& loc);
// The tokens from `from` on, separated by single spaces.
std::string joined(const std::vector<std::string>& tokens, size_t from);
bool isPlainName(const std::string& t);
// Fails at loc unless t is a plain name; what says what the name is for.
void requireName(const std::string& t, const Loc& loc, const std::string& what);

}  // namespace vecart::lang
