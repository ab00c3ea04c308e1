#pragma once
// A portrait layer piece: one sprite trimmed to what it draws on the full
// layer canvas. It goes onto the atlas as it is, so it is the atlas's own
// sprite: its offset says where the trimmed picture sits on that canvas.

#include "tools/vecart/AtlasSheet.h"

#include <string>

namespace portraits {

using Piece = vecart::AtlasSprite;

// Trims a full-canvas picture and bleeds its colours into the transparent
// pixels; throws when it draws nothing.
Piece trimPiece(const std::string& name, const vecart::Image& canvas);

}  // namespace portraits
