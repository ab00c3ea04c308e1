#pragma once
// The UI sprites as they go onto the packed sheet.
//
// The screens stretch several of these pictures (the dusk backdrop, the soft
// shadow, the rounded pieces) and the renderer filters linearly, so every
// sprite is packed with a one-pixel border repeating its own edge, and the
// colour of fully transparent pixels is bled outwards from their visible
// neighbours: neither a stretched edge nor a soft outline then picks up the
// colour of what lies beside it on the sheet.

#include "tools/uiart/ArtFolder.h"
#include "tools/vecart/AtlasSheet.h"

#include <vector>

namespace uiart {

// Each sprite inside its border, colour bled, in the order given. Sprites
// are not trimmed: the offset is 0, 0 and the canvas is the sprite's size.
std::vector<vecart::AtlasSprite> borderedSprites(const std::vector<UiSprite>& sprites);

// Packs them touching (the borders keep the pictures two pixels apart) on
// the smallest sheet up to maxSide on a side: a power-of-two width and a
// height cut to what is used.
vecart::SheetLayout packSprites(const std::vector<vecart::AtlasSprite>& bordered, int maxSide = 2048);

}  // namespace uiart
