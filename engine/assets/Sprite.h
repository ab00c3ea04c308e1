#pragma once

#include <string>

#include "engine/core/Vector2.h"

namespace engine {

class Image;

// A rectangle of an image. Pieces of a layered picture share one canvas
// size; offset places the rectangle on that canvas.
struct Sprite {
  std::string name;
  Image* image = nullptr;
  int x = 0, y = 0, width = 0, height = 0;  // pixels in the image
  Vector2 offset;                           // top-left of the rectangle on the canvas
  Vector2 canvas;                           // full size of the picture this piece belongs to
};

}  // namespace engine
