#pragma once
// The shape language's parser: source text into the statements of a program.

#include "tools/vecart/ArtSyntax.h"

#include <string>
#include <string_view>

namespace vecart::lang {

// One expression ("(cx + 2*r)", "darken(skin, 15%)"). Throws ArtError.
Expr parseExpr(std::string_view text, const Loc& loc);
// A file and everything it includes, or text named sourceName (includes
// read relative to its folder), added to the program. Throw ArtError.
void parseFile(Artwork::Program& program, const std::string& path);
void parseText(Artwork::Program& program, std::string_view text, const std::string& sourceName);

}  // namespace vecart::lang
