/*
 * Packs sprite images onto one sheet and writes it as a PNG with a JSON description. A packer
 * sorts indices by height, tries sheets of doubling width and returns a layout whose spots follow
 * the caller's sprite order, not the packing order. Drawing and describing the sheet pair sprite i
 * with spot i, so they need the same list, in the same order, that was packed. A layout is checked
 * for overlaps before a packer returns it.
 */
#include "tools/vecart/AtlasSheet.h"

#include <algorithm>
#include <climits>
#include <fstream>
#include <numeric>
#include <stdexcept>
#include <tuple>

namespace vecart {

namespace {

using Spot = SheetLayout::Spot;

// Indices of the sprites, tallest image first; `wider` also puts the wider
// of two equally tall ones first. Stable, so equal ones keep their order.
std::vector<size_t> tallestFirst(const std::vector<AtlasSprite>& sprites, bool wider) {
  std::vector<size_t> order(sprites.size());
  std::iota(order.begin(), order.end(), size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    const Image &ia = sprites[a].image, &ib = sprites[b].image;
    // Strictly greater, since the sort needs equal sprites to compare false both ways.
    if (!wider) return ia.height() > ib.height();
    return std::make_tuple(ia.height(), ia.width()) > std::make_tuple(ib.height(), ib.width());
  });
  return order;
}

std::runtime_error doNotFit(size_t count, int maxSide) {
  return std::runtime_error("the " + std::to_string(count) + " sprites do not fit on a " + std::to_string(maxSide) +
                            "x" + std::to_string(maxSide) + " sheet");
}

// A packing bug would silently paint one sprite over another; say so instead.
void checkNoOverlap(const std::vector<AtlasSprite>& sprites, const std::vector<Spot>& at) {
  for (size_t a = 0; a < sprites.size(); ++a) {
    const int aw = sprites[a].image.width(), ah = sprites[a].image.height();
    for (size_t b = a + 1; b < sprites.size(); ++b) {
      const int bw = sprites[b].image.width(), bh = sprites[b].image.height();
      // Rectangles are half open, so touching is allowed: a picture 10 wide at x 0 and another at
      // x 10 share no column.
      if (at[a].x < at[b].x + bw && at[b].x < at[a].x + aw && at[a].y < at[b].y + bh && at[b].y < at[a].y + ah) {
        throw std::logic_error("packing placed '" + sprites[a].name + "' over '" + sprites[b].name + "'");
      }
    }
  }
}

// Fills rows from the top and gives up at the first picture that does not fit. On false, placed
// holds only part of a layout and must not be used.
bool tryShelves(const std::vector<AtlasSprite>& sprites, const std::vector<size_t>& order, int gap, int width,
                int height, std::vector<Spot>& placed) {
  placed.assign(sprites.size(), Spot{});
  int x = 0, y = 0, rowHeight = 0;
  for (size_t i : order) {
    const int w = sprites[i].image.width(), h = sprites[i].image.height();
    // Starting a new row cannot help a picture wider than the sheet; without this test it would be
    // placed across the right edge.
    if (w > width) return false;
    // The gap lies only between pictures, not at the edge: on a width of 64 with gap 2, two
    // pictures 31 wide fit, the second at x 33 ending exactly at 64.
    if (x + w > width) {
      y += rowHeight + gap;
      x = 0;
      rowHeight = 0;
    }
    if (y + h > height) return false;
    placed[i] = {x, y};
    x += w + gap;
    rowHeight = std::max(rowHeight, h);
  }
  return true;
}

// A level stretch of the skyline: from x, width columns are free from row y down. Segments run
// left to right and together cover the sheet's width without holes, which the search in trySkyline
// relies on.
struct Segment {
  int x, y, width;
};

// Bottom-left: each picture goes where its bottom edge ends up highest on
// the sheet (y grows downwards), leftmost on a tie.
bool trySkyline(const std::vector<AtlasSprite>& sprites, const std::vector<size_t>& order, int width, int height,
                std::vector<Spot>& placed) {
  placed.assign(sprites.size(), Spot{});
  std::vector<Segment> sky{{0, 0, width}};
  for (size_t i : order) {
    const int w = sprites[i].image.width(), h = sprites[i].image.height();
    // The size of the list stands for "no place found".
    size_t best = sky.size();
    int bestY = 0, bestBottom = INT_MAX;
    for (size_t s = 0; s < sky.size(); ++s) {
      const int x = sky[s].x;
      // Segments are ordered by x, so later ones would overrun too. Stopping here also keeps the
      // loop below from running past the last segment.
      if (x + w > width) break;
      int y = 0;
      // The picture rests on the lowest-reaching segment beneath its width. Over 20 columns at y
      // 10 followed by 44 at y 4, one 30 wide placed at x 0 gets y 10.
      for (size_t j = s, covered = 0; static_cast<int>(covered) < w; ++j) {
        y = std::max(y, sky[j].y);
        covered += static_cast<size_t>(sky[j].width);
      }
      // Too low here, but a segment further right may still leave room, so the search goes on.
      if (y + h > height) continue;
      if (y + h < bestBottom) {
        best = s;
        bestY = y;
        bestBottom = y + h;
      }
    }
    if (best == sky.size()) return false;
    const int x = sky[best].x;
    placed[i] = {x, bestY};

    // Rebuilds the skyline: segments left of the picture stay, its bottom edge becomes a new one,
    // and those it covers are dropped or cut. A 30x20 picture on an empty sheet 64 wide leaves 30
    // columns at y 20 and 34 at y 0.
    std::vector<Segment> next(sky.begin(), sky.begin() + static_cast<std::ptrdiff_t>(best));
    next.push_back({x, bestY + h, w});
    for (size_t j = best; j < sky.size(); ++j) {
      const int start = std::max(sky[j].x, x + w);
      const int end = sky[j].x + sky[j].width;
      if (start < end) next.push_back({start, sky[j].y, end - start});
    }
    // Joins neighbours of equal height, so the list stays short and a level stretch counts as one
    // place to try.
    sky.clear();
    for (const Segment& s : next) {
      if (!sky.empty() && sky.back().y == s.y) sky.back().width += s.width;
      else sky.push_back(s);
    }
  }
  return true;
}

// Quotes a string for JSON. Control characters become four-digit hex escapes (a newline ends in
// 000a); other bytes pass through unchanged, so UTF-8 names stay UTF-8.
std::string jsonString(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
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

std::string numbers(std::initializer_list<int> values) {
  std::string out = "[";
  for (int v : values) out += (out.size() > 1 ? ", " : "") + std::to_string(v);
  return out + "]";
}

}  // namespace

SheetLayout packShelves(const std::vector<AtlasSprite>& sprites, int gap, int maxSide) {
  const std::vector<size_t> order = tallestFirst(sprites, false);
  SheetLayout layout;
  // The areas only grow (64x32, 64x64, 128x64, 128x128), so the first fit is the smallest sheet
  // tried. A maxSide between powers of two is not reached: 1000 stops at 512.
  for (int side = 64; side <= maxSide; side *= 2) {
    for (int height : {side / 2, side}) {
      // Each try resets layout.at first, so a failed one leaves nothing behind for the next.
      if (tryShelves(sprites, order, gap, side, height, layout.at)) {
        checkNoOverlap(sprites, layout.at);
        layout.width = side;
        layout.height = height;
        return layout;
      }
    }
  }
  throw doNotFit(sprites.size(), maxSide);
}

SheetLayout packSkyline(const std::vector<AtlasSprite>& sprites, int maxSide, int heightStep) {
  long long area = 0;
  for (const AtlasSprite& s : sprites) area += static_cast<long long>(s.image.width()) * s.image.height();
  const std::vector<size_t> order = tallestFirst(sprites, true);

  SheetLayout best;
  long long bestArea = 0;
  std::vector<Spot> placed;
  for (int w = 64; w <= maxSide; w *= 2) {
    // A width whose tallest sheet has less area than the pictures together cannot work, so the
    // packing is not even tried. The products are 64-bit to keep large sheets from overflowing.
    if (static_cast<long long>(w) * maxSide < area || !trySkyline(sprites, order, w, maxSide, placed)) continue;
    int used = 0;
    for (size_t i = 0; i < sprites.size(); ++i) used = std::max(used, placed[i].y + sprites[i].image.height());
    // Rounds up to a whole step, which must be positive: 130 used rows with a step of 64 give 192.
    const int h = (used + heightStep - 1) / heightStep * heightStep;
    const long long a = static_cast<long long>(w) * h;
    // A width of 0 means no candidate yet. On equal area the shorter longest side wins: 128x128
    // replaces 64x256, and 256x64 does not replace it.
    if (best.width > 0 && (a > bestArea || (a == bestArea && std::max(w, h) >= std::max(best.width, best.height)))) continue;
    best.width = w;
    best.height = h;
    best.at = placed;
    bestArea = a;
  }
  if (best.width == 0) throw doNotFit(sprites.size(), maxSide);
  checkNoOverlap(sprites, best.at);
  return best;
}

// Pastes each whole image, margin included, because the spots are those of the image and not of
// the sprite's rect.
Image renderSheet(const std::vector<AtlasSprite>& sprites, const SheetLayout& layout) {
  Image sheet(layout.width, layout.height);
  for (size_t i = 0; i < sprites.size(); ++i) sheet.paste(sprites[i].image, layout.at[i].x, layout.at[i].y);
  return sheet;
}

std::string atlasJson(const std::vector<AtlasSprite>& sprites, const SheetLayout& layout, const std::string& imageName) {
  std::string out = "{\"image\": " + jsonString(imageName) + ", \"sprites\": [\n";
  for (size_t i = 0; i < sprites.size(); ++i) {
    const AtlasSprite& s = sprites[i];
    // The margin is taken off here: a 20x20 image with margin 2 at (10, 0) gets the rect 12, 2,
    // 16, 16. Areas below are written as they are, being relative to the sprite and not to the
    // sheet.
    const PixelRect r = s.rectOnSheet(layout.at[i].x, layout.at[i].y);
    out += "  {\"name\": " + jsonString(s.name) + ", \"rect\": " + numbers({r.x, r.y, r.width, r.height}) +
           ", \"offset\": " + numbers({s.offsetX, s.offsetY}) + ", \"canvas\": " +
           numbers({s.canvasWidth, s.canvasHeight});
    if (!s.areas.empty()) {
      out += ", \"areas\": {";
      for (size_t a = 0; a < s.areas.size(); ++a) {
        const PixelRect& ar = s.areas[a].rect;
        out += (a ? ", " : "") + jsonString(s.areas[a].name) + ": " + numbers({ar.x, ar.y, ar.width, ar.height});
      }
      out += "}";
    }
    // JSON allows no comma after the last element.
    out += i + 1 < sprites.size() ? "},\n" : "}\n";
  }
  return out + "]}\n";
}

void writeAtlas(const std::filesystem::path& dir, const std::string& name, const std::vector<AtlasSprite>& sprites,
                const SheetLayout& layout) {
  std::filesystem::create_directories(dir);
  // The PNG goes first, so a failure while writing the JSON leaves the new picture on disk.
  renderSheet(sprites, layout).writePng((dir / (name + ".png")).string());
  const std::string jsonPath = (dir / (name + ".atlas.json")).string();
  std::ofstream json(jsonPath, std::ios::binary);
  json << atlasJson(sprites, layout, name + ".png");
  // Flushing pushes buffered text out, so a full disk shows up here. A file that could not be
  // opened is caught too, as the stream stays failed through the write.
  if (!json.flush()) throw std::runtime_error(jsonPath + ": cannot write the file");
}

}  // namespace vecart
