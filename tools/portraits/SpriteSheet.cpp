/*
 * Trims full-canvas pictures to pieces, finds room for them on one sheet and writes that sheet out
 * as a picture and as JSON. packPieces offers tryPack larger and larger sheets until one holds
 * everything, and renderSheet and atlasJson then read the same placements. The placements hold
 * pointers into the caller's vector of pieces, so that vector has to stay alive and unmoved until
 * both are done.
 */
#include "tools/portraits/SpriteSheet.h"

#include <algorithm>
#include <numeric>
#include <stdexcept>

namespace portraits {

namespace {

// Empty pixels after each piece and between rows. The first piece of a row starts at x = 0, with
// no gap at the sheet's edge.
constexpr int kGap = 2;

std::string jsonString(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      // The cast above matters where char is signed: UTF-8 bytes from 0x80 up would be negative
      // and land here. A newline, 0x0a, becomes u000a after the backslash.
      static const char* hex = "0123456789abcdef";
      out += "\\u00";
      out += hex[(c >> 4) & 0xF];
      out += hex[c & 0xF];
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// Shelf packing, tallest first: rows of pieces left to right.
bool tryPack(const std::vector<Piece>& pieces, const std::vector<size_t>& order, int width, int height,
             std::vector<PackedSprite>& placed) {
  // Indexed like pieces, not in packing order, so the sheet lists the sprites as they were given.
  // Assigning also wipes what a failed smaller attempt left behind.
  placed.assign(pieces.size(), PackedSprite{nullptr, 0, 0});
  int x = 0, y = 0, rowHeight = 0;
  for (size_t i : order) {
    const int w = pieces[i].image.width(), h = pieces[i].image.height();
    if (w > width) return false;
    // On a sheet 64 wide, a piece of 40 puts x at 42, so one of 22 still fits (42 + 22 = 64) and
    // one of 23 opens a new row.
    if (x + w > width) {
      y += rowHeight + kGap;
      x = 0;
      rowHeight = 0;
    }
    if (y + h > height) return false;
    placed[i] = {&pieces[i], x, y};
    x += w + kGap;
    rowHeight = std::max(rowHeight, h);
  }
  return true;
}

}  // namespace

Piece trimPiece(const std::string& name, const vecart::Image& canvas) {
  const auto bounds = canvas.visibleBounds();
  if (!bounds) throw std::runtime_error("sprite '" + name + "' draws nothing");
  // Pixel (x, y) of the crop came from (x + offsetX, y + offsetY) on the canvas; the atlas needs
  // this to put the piece back in place.
  Piece piece{name, canvas.crop(*bounds), bounds->x, bounds->y};
  // The game scales portraits down; keep the colour right up to the edges.
  piece.image.bleedColour(4);
  return piece;
}

SpriteSheet packPieces(const std::vector<Piece>& pieces, int maxSide) {
  std::vector<size_t> order(pieces.size());
  std::iota(order.begin(), order.end(), size_t{0});
  // Stable, so pieces of equal height keep their given order and the same input gives the same
  // sheet.
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    return pieces[a].image.height() > pieces[b].image.height();
  });
  SpriteSheet sheet;
  // Tries 64x32, 64x64, 128x64, 128x128 and so on. A maxSide that is no power of two stops at the
  // power below it, and no pieces at all give 64x32.
  for (int side = 64; side <= maxSide; side *= 2) {
    // A wide half-height sheet first, then the square one.
    for (int height : {side / 2, side}) {
      if (tryPack(pieces, order, side, height, sheet.sprites)) {
        sheet.width = side;
        sheet.height = height;
        return sheet;
      }
    }
  }
  throw std::runtime_error("the " + std::to_string(pieces.size()) + " sprites do not fit on a " +
                           std::to_string(maxSide) + "x" + std::to_string(maxSide) + " sheet");
}

vecart::Image renderSheet(const SpriteSheet& sheet) {
  vecart::Image image(sheet.width, sheet.height);
  for (const PackedSprite& s : sheet.sprites) image.paste(s.piece->image, s.x, s.y);
  return image;
}

std::string atlasJson(const SpriteSheet& sheet, const std::string& imageName, int canvasWidth, int canvasHeight) {
  std::string out = "{\"image\": " + jsonString(imageName) + ", \"sprites\": [\n";
  for (size_t i = 0; i < sheet.sprites.size(); ++i) {
    const PackedSprite& s = sheet.sprites[i];
    const Piece& p = *s.piece;
    out += "  {\"name\": " + jsonString(p.name) + ", \"rect\": [" + std::to_string(s.x) + ", " + std::to_string(s.y) +
           ", " + std::to_string(p.image.width()) + ", " + std::to_string(p.image.height()) + "], \"offset\": [" +
           std::to_string(p.offsetX) + ", " + std::to_string(p.offsetY) + "], \"canvas\": [" +
           std::to_string(canvasWidth) + ", " + std::to_string(canvasHeight) + "]}";
    // JSON allows no comma after the last element.
    out += i + 1 < sheet.sprites.size() ? ",\n" : "\n";
  }
  return out + "]}\n";
}

}  // namespace portraits
