#pragma once
// The portrait layers in stacking order and the lookup keys the game finds
// their sprites by. The game picks a layer's sprites by substring, so the
// names are a contract: each key must find a few sprites, and no sprite may
// be found by the key of another layer.

#include <string>
#include <vector>

namespace portraits {

struct PortraitLayer {
  std::string name;
  std::vector<std::string> keys;  // face and body have one key per skin tone
};

// Bottom to top: body, face (with the ears), nose, mouth, eyes, eyebrows,
// hair, accessories.
const std::vector<PortraitLayer>& portraitLayers();

const std::vector<std::string>& skinTones();

// The index in portraitLayers() of the one layer whose keys the name
// contains, or -1.
int layerOfSprite(const std::string& name);

// Every way the names break the contract, one readable line each; empty
// when they keep it.
std::vector<std::string> checkSpriteNames(const std::vector<std::string>& names, size_t leastPerKey = 3);

}  // namespace portraits
