#pragma once
// Turns polylines into the outline of a thick stroke with round joins, so
// that the stroke can be filled like any shape.

#include "tools/vecart/Geometry.h"

namespace vecart {

enum class LineCap { Round, Butt };

// The outline of the lines drawn with the given width (in canvas pixels).
// Open lines get the cap at both ends; a one-point line with a round cap
// becomes a dot. The outline is meant for non-zero filling: its parts may
// overlap, but never with opposite winding.
Outline strokeOutline(const Outline& lines, float width, LineCap cap, float tolerance = kTolerance);

}  // namespace vecart
