#include "tools/portraits/Piece.h"

#include <stdexcept>

namespace portraits {

Piece trimPiece(const std::string& name, const vecart::Image& canvas) {
  const auto bounds = canvas.visibleBounds();
  if (!bounds) throw std::runtime_error("sprite '" + name + "' draws nothing");
  Piece piece;
  piece.name = name;
  piece.image = canvas.crop(*bounds);
  piece.offsetX = bounds->x;
  piece.offsetY = bounds->y;
  piece.canvasWidth = canvas.width();
  piece.canvasHeight = canvas.height();
  // The game scales portraits down; keep the colour right up to the edges.
  piece.image.bleedColour(4);
  return piece;
}

}  // namespace portraits
