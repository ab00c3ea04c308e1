// mm_portraits: renders every portrait layer piece from the art sources,
// checks the sprite names against the game's lookup keys, and writes the
// packed atlas picture with its JSON. Optional previews help judge the art.

#include "tools/portraits/ContactSheet.h"
#include "tools/portraits/Piece.h"
#include "tools/portraits/PortraitLayers.h"
#include "tools/vecart/Artwork.h"
#include "tools/vecart/AtlasSheet.h"
#include "tools/vecart/CommandLine.h"

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int kCanvas = 256;
// Transparent pixels between the pieces on the sheet, so that filtering a
// piece never picks up its neighbour.
constexpr int kGap = 2;

constexpr const char* kUsage =
    "usage: mm_portraits SOURCE_DIR OUT_DIR [options]\n"
    "  Renders SOURCE_DIR/portraits.vart into OUT_DIR/portraits.png and portraits.atlas.json.\n"
    "  --preview FILE        also write a sheet of random complete portraits\n"
    "  --count N             portraits on the preview (default 12)\n"
    "  --seed N              seed of the preview (default 1)\n"
    "  --catalogue KEY FILE  also write every sprite containing KEY on a plain portrait\n";

int fail(const std::string& message) { return vecart::toolFailure("mm_portraits", message); }

}  // namespace

int main(int argc, char** argv) {
  const vecart::CommandLine args =
      vecart::readCommandLine(argc, argv, {{"--preview", 1}, {"--count", 1}, {"--seed", 1}, {"--catalogue", 2}}, 2, kUsage);
  if (args.stop()) return args.exitCode;
  const std::string previewPath = args.value("--preview");
  const int count = std::max(1, std::atoi(args.value("--count", 0, "12").c_str()));
  const unsigned long seed = std::strtoul(args.value("--seed", 0, "1").c_str(), nullptr, 10);
  const std::string catalogueKey = args.value("--catalogue", 0), cataloguePath = args.value("--catalogue", 1);
  const std::filesystem::path source = std::filesystem::path(args.positional[0]) / "portraits.vart";
  const std::filesystem::path outDir = args.positional[1];

  try {
    const vecart::Artwork art = vecart::Artwork::load(source.string());
    if (art.width() != kCanvas || art.height() != kCanvas) {
      return fail(source.string() + ": the portrait canvas must be 256 256");
    }
    std::vector<portraits::Piece> pieces;
    art.render([&](const std::string& name, const vecart::Canvas& canvas) {
      pieces.push_back(portraits::trimPiece(name, canvas.toImage()));
    });

    std::vector<std::string> names;
    for (const auto& p : pieces) names.push_back(p.name);
    const std::vector<std::string> problems = portraits::checkSpriteNames(names);
    if (!problems.empty()) {
      std::string text = source.string() + ": the sprite names break the lookup contract:";
      for (const std::string& p : problems) text += "\n  - " + p;
      return fail(text);
    }

    // Layer by layer, bottom first; within a layer in source order.
    std::stable_sort(pieces.begin(), pieces.end(), [](const portraits::Piece& a, const portraits::Piece& b) {
      return portraits::layerOfSprite(a.name) < portraits::layerOfSprite(b.name);
    });

    vecart::writeAtlas(outDir, "portraits", pieces, vecart::packShelves(pieces, kGap, 2048));

    if (!previewPath.empty()) {
      portraits::randomPortraits(pieces, count, static_cast<uint32_t>(seed)).writePng(previewPath);
    }
    if (!cataloguePath.empty()) portraits::keyCatalogue(pieces, catalogueKey).writePng(cataloguePath);
  } catch (const std::exception& e) {
    return fail(e.what());
  }
  return 0;
}
