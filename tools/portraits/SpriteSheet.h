#pragma once
// Trimmed layer pieces packed into one atlas picture, and the atlas's JSON
// description: for each sprite its rectangle in the picture, where that
// rectangle sits on the full layer canvas, and the canvas size.

#include "tools/vecart/Image.h"

#include <string>
#include <vector>

namespace portraits {

// One layer piece, trimmed to what it draws.
struct Piece {
  std::string name;
  vecart::Image image;
  int offsetX = 0;  // where the trimmed picture's top-left sits on the canvas
  int offsetY = 0;
};

struct PackedSprite {
  const Piece* piece;
  int x;
  int y;
};

struct SpriteSheet {
  int width = 0;
  int height = 0;
  std::vector<PackedSprite> sprites;  // in the order the pieces were given
};

// Trims a full-canvas picture and bleeds its colours into the transparent
// pixels; throws when it draws nothing.
Piece trimPiece(const std::string& name, const vecart::Image& canvas);

// Packs into the smallest power-of-two sheet (up to maxSide on a side) with
// a transparent gap between pieces so filtering never bleeds. Throws when
// they do not fit.
SpriteSheet packPieces(const std::vector<Piece>& pieces, int maxSide = 4096);

vecart::Image renderSheet(const SpriteSheet& sheet);

std::string atlasJson(const SpriteSheet& sheet, const std::string& imageName, int canvasWidth, int canvasHeight);

}  // namespace portraits
