#pragma once
// Named pictures packed onto one sheet, and the sheet's JSON description in
// the form the game's sprite atlases are read in:
//
//   {"image": "NAME.png", "sprites": [
//     {"name": ..., "rect": [x, y, w, h], "offset": [x, y], "canvas": [w, h]},
//     {"name": ..., ..., "areas": {"AREA": [x, y, w, h]}}
//   ]}
//
// `rect` is where the sprite's pixels lie on the sheet, `offset` where they
// lie on the sprite's full canvas (a trimmed sprite), `areas` are named
// rectangles in the sprite's own pixels, written only when there are some.

#include "tools/vecart/Image.h"

#include <filesystem>
#include <string>
#include <vector>

namespace vecart {

struct AtlasArea {
  std::string name;
  PixelRect rect;  // in the sprite's own pixels
};

struct AtlasSprite {
  std::string name;
  // What goes on the sheet: the sprite's pixels inside `margin` pixels on
  // every side that are packed with it but are not part of its rect.
  Image image;
  int margin = 0;
  int offsetX = 0;  // where the sprite's pixels sit on its canvas
  int offsetY = 0;
  int canvasWidth = 0;
  int canvasHeight = 0;
  std::vector<AtlasArea> areas;

  PixelRect rectOnSheet(int x, int y) const {
    return {x + margin, y + margin, image.width() - 2 * margin, image.height() - 2 * margin};
  }
};

struct SheetLayout {
  int width = 0;
  int height = 0;
  struct Spot {
    int x = 0;  // top-left of the sprite's image, margin included
    int y = 0;
  };
  std::vector<Spot> at;  // one per sprite, in the order given
};

// Both packers throw std::runtime_error when the sprites do not fit within
// maxSide on a side.

// Rows of pictures left to right, tallest first, `gap` transparent pixels
// apart, on the smallest power-of-two sheet: of each width the half-height
// sheet is tried before the square one.
SheetLayout packShelves(const std::vector<AtlasSprite>& sprites, int gap, int maxSide);

// Skyline packing with the pictures touching. Each power-of-two width gets a
// maxSide-tall sheet whose height is then cut to what the pictures use,
// rounded up to a multiple of heightStep; the smallest area wins, the
// squarer sheet on a tie.
SheetLayout packSkyline(const std::vector<AtlasSprite>& sprites, int maxSide, int heightStep);

Image renderSheet(const std::vector<AtlasSprite>& sprites, const SheetLayout& layout);

std::string atlasJson(const std::vector<AtlasSprite>& sprites, const SheetLayout& layout, const std::string& imageName);

// Writes DIR/NAME.png and DIR/NAME.atlas.json, making DIR when needed.
// Throws std::runtime_error naming the file that cannot be written.
void writeAtlas(const std::filesystem::path& dir, const std::string& name, const std::vector<AtlasSprite>& sprites,
                const SheetLayout& layout);

}  // namespace vecart
