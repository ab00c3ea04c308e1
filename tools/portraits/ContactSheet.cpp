/*
 * Composes portraits from trimmed sprites and lays them out in a grid on one sheet. Both public
 * functions choose one list of sprites per portrait, walking portraitLayers() in order, because
 * that order is also the drawing order. compose turns each list into a round cell, and sheetOf
 * places the cells. The lists hold pointers into the caller's pieces, which need to live only
 * until the cells are drawn.
 */
#include "tools/portraits/ContactSheet.h"

#include "tools/portraits/PortraitLayers.h"
#include "tools/vecart/Canvas.h"
#include "tools/vecart/Path.h"

#include <random>
#include <stdexcept>

namespace portraits {

namespace {

constexpr int kCell = 256;
constexpr int kMargin = 16;
constexpr int kColumns = 4;

// Matches key anywhere in the name and keeps the order of pieces, so an index into the result is
// stable for the same input.
std::vector<const Piece*> withKey(const std::vector<Piece>& pieces, const std::string& key) {
  std::vector<const Piece*> out;
  for (const Piece& p : pieces) {
    if (p.name.find(key) != std::string::npos) out.push_back(&p);
  }
  return out;
}

// A layer with a single key ignores the tone; one with several gets a key built from its name:
// body and brown give "body_brown".
std::string layerKey(const PortraitLayer& layer, const std::string& tone) {
  return layer.keys.size() == 1 ? layer.keys[0] : layer.name + "_" + tone;
}

vecart::Colour backdrop(size_t i) {
  static const char* soft[] = {"#F6ECE2", "#E9DFF5", "#DFF1EA", "#FBE3E8", "#FCEFD6", "#E0EAF7"};
  return *vecart::Colour::fromHex(soft[i % 6]);
}

// The card look: a soft disc behind the layers, everything clipped round.
vecart::Image compose(const std::vector<const Piece*>& layers, vecart::Colour back) {
  // Radius 126 around the centre of a 256-pixel cell leaves a 2-pixel rim. The same outline serves
  // as backdrop and as mask, so their edges agree.
  const vecart::Outline disc = vecart::Path::circle({128.f, 128.f}, 126.f).flatten(vecart::Affine{});
  vecart::Canvas base(kCell, kCell);
  base.fill(disc, vecart::Paint::solid(back));
  vecart::Image img = base.toImage();
  // The offsets put each trimmed sprite back where it sat on its full canvas. Nothing is scaled,
  // so that canvas has to match the cell size.
  for (const Piece* p : layers) img.drawOver(p->image, p->offsetX, p->offsetY);
  const vecart::Coverage mask = vecart::rasterize(disc, kCell, kCell);
  for (int y = 0; y < kCell; ++y) {
    for (int x = 0; x < kCell; ++x) {
      uint8_t* px = img.pixel(x, y);
      // Only alpha is scaled, with 0.5 added to round: an opaque pixel half covered by the disc
      // ends at 128.
      px[3] = static_cast<uint8_t>(static_cast<float>(px[3]) * mask.at(x, y) + 0.5f);
    }
  }
  return img;
}

// Five cells give 4 columns and 2 rows, a sheet of 1104 by 560 pixels. No cells still give a sheet
// with room for one, 288 by 288.
vecart::Image sheetOf(const std::vector<vecart::Image>& cells) {
  const int n = static_cast<int>(cells.size());
  const int cols = std::min(kColumns, std::max(1, n));
  const int rows = (n + cols - 1) / cols;
  vecart::Canvas bg(cols * (kCell + kMargin) + kMargin, std::max(1, rows) * (kCell + kMargin) + kMargin);
  vecart::Path all = vecart::Path::roundRect(0.f, 0.f, static_cast<float>(bg.width()), static_cast<float>(bg.height()), 0.f);
  bg.fill(all.flatten(vecart::Affine{}),
          vecart::Paint::linear({0.f, 0.f}, {0.f, static_cast<float>(bg.height())},
                                {*vecart::Colour::fromHex("#2B2140"), *vecart::Colour::fromHex("#4A3566")}));
  vecart::Image sheet = bg.toImage();
  for (int i = 0; i < n; ++i) {
    sheet.drawOver(cells[static_cast<size_t>(i)], kMargin + (i % cols) * (kCell + kMargin),
                   kMargin + (i / cols) * (kCell + kMargin));
  }
  return sheet;
}

}  // namespace

vecart::Image randomPortraits(const std::vector<Piece>& pieces, int count, uint32_t seed) {
  std::mt19937 rng(seed);
  // n must not be zero. Every draw advances the one generator, so adding, removing or reordering
  // draws changes all later portraits of a seed.
  auto pick = [&](size_t n) { return static_cast<size_t>(rng() % n); };
  std::vector<vecart::Image> cells;
  for (int i = 0; i < count; ++i) {
    const std::string& tone = skinTones()[pick(skinTones().size())];
    std::vector<const Piece*> layers;
    for (const PortraitLayer& layer : portraitLayers()) {
      if (layer.name == "accessories" && rng() % 2 == 0) continue;
      const auto candidates = withKey(pieces, layerKey(layer, tone));
      if (candidates.empty()) throw std::runtime_error("no sprite for " + layerKey(layer, tone));
      layers.push_back(candidates[pick(candidates.size())]);
    }
    cells.push_back(compose(layers, backdrop(static_cast<size_t>(i))));
  }
  return sheetOf(cells);
}

vecart::Image keyCatalogue(const std::vector<Piece>& pieces, const std::string& key) {
  const auto shown = withKey(pieces, key);
  if (shown.empty()) throw std::runtime_error("no sprite contains '" + key + "'");
  std::vector<vecart::Image> cells;
  for (size_t i = 0; i < shown.size(); ++i) {
    const int layerIndex = layerOfSprite(shown[i]->name);
    // Sprites that name no tone rotate through the tones. One from a layer with a key per tone
    // takes its own instead, so "face_brown_2" gets a matching body.
    std::string tone = skinTones()[i % skinTones().size()];
    for (const std::string& t : skinTones()) {
      if (shown[i]->name.find("_" + t) != std::string::npos && layerIndex >= 0 &&
          portraitLayers()[static_cast<size_t>(layerIndex)].keys.size() > 1) {
        tone = t;
      }
    }
    std::vector<const Piece*> layers;
    for (size_t l = 0; l < portraitLayers().size(); ++l) {
      const PortraitLayer& layer = portraitLayers()[l];
      // Tested before the accessories are skipped, so that an accessory being catalogued still
      // appears.
      if (static_cast<int>(l) == layerIndex) {
        layers.push_back(shown[i]);
        continue;
      }
      if (layer.name == "accessories") continue;
      const auto candidates = withKey(pieces, layerKey(layer, tone));
      // A layer without sprites is left out here, where randomPortraits throws. Hair varies from
      // cell to cell; the other layers keep their first match.
      if (!candidates.empty()) layers.push_back(candidates[layer.name == "hair" ? i % candidates.size() : 0]);
    }
    cells.push_back(compose(layers, backdrop(i)));
  }
  return sheetOf(cells);
}

}  // namespace portraits
