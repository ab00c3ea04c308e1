#pragma once
// The UI sprites packed into one picture, and its JSON description.
//
// The screens stretch several of these pictures (the dusk backdrop, the soft
// shadow, the rounded pieces) and the renderer filters linearly, so every
// sprite is packed with a one-pixel border repeating its own edge, and the
// colour of fully transparent pixels is bled outwards from their visible
// neighbours: neither a stretched edge nor a soft outline then picks up the
// colour of what lies beside it on the sheet.

#include "tools/uiart/ArtFolder.h"

#include <string>
#include <vector>

namespace uiart {

struct Placement {
  int x = 0;  // top-left of the sprite's own pixels on the sheet
  int y = 0;
};

struct Sheet {
  int width = 0;
  int height = 0;
  std::vector<Placement> at;  // one per sprite, in the order given
};

// The smallest sheet (by area, then the squarer one) up to maxSide on a
// side that holds every sprite with its border: a power-of-two width and a
// height cut to what is used. Throws when they do not fit.
Sheet packSprites(const std::vector<UiSprite>& sprites, int maxSide = 2048);

vecart::Image renderSheet(const std::vector<UiSprite>& sprites, const Sheet& sheet);

// {"image": ..., "sprites": [{"name", "rect", "offset", "canvas"[, "areas"]}]}
// with the sprites in the order given; areas are in the sprite's pixels.
std::string atlasJson(const std::vector<UiSprite>& sprites, const Sheet& sheet, const std::string& imageName);

}  // namespace uiart
