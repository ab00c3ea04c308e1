#pragma once
// Preview sheets for judging the portrait art by eye: complete portraits
// composed the way the game composes them, on the round card backdrop.

#include "tools/portraits/Piece.h"

#include <cstdint>
#include <string>
#include <vector>

namespace portraits {

// count random portraits: a random skin tone, one sprite per layer key,
// accessories on about half of them.
vecart::Image randomPortraits(const std::vector<Piece>& pieces, int count, uint32_t seed);

// Every sprite that contains key, each on an otherwise plain portrait.
vecart::Image keyCatalogue(const std::vector<Piece>& pieces, const std::string& key);

}  // namespace portraits
