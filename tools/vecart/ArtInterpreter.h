#pragma once
// The shape language's interpreter: runs a parsed program onto canvases.

#include "tools/vecart/ArtSyntax.h"

namespace vecart::lang {

// Draws the program, handing each group to onGroup as it is finished, and
// returns the main picture. Throws ArtError.
Canvas run(const Artwork::Program& program, const Artwork::GroupHandler& onGroup);

}  // namespace vecart::lang
