// mm_portraits: renders every portrait layer piece from the art sources,
// checks the sprite names against the game's lookup keys, and writes the
// packed atlas picture with its JSON. Optional previews help judge the art.

#include "tools/portraits/ContactSheet.h"
#include "tools/portraits/PortraitLayers.h"
#include "tools/portraits/SpriteSheet.h"
#include "tools/vecart/Artwork.h"

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

constexpr int kCanvas = 256;

void usage() {
  std::cerr << "usage: mm_portraits SOURCE_DIR OUT_DIR [options]\n"
               "  Renders SOURCE_DIR/portraits.vart into OUT_DIR/portraits.png and portraits.atlas.json.\n"
               "  --preview FILE        also write a sheet of random complete portraits\n"
               "  --count N             portraits on the preview (default 12)\n"
               "  --seed N              seed of the preview (default 1)\n"
               "  --catalogue KEY FILE  also write every sprite containing KEY on a plain portrait\n";
}

int fail(const std::string& message) {
  std::cerr << "mm_portraits: " << message << "\n";
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> positional;
  std::string previewPath, catalogueKey, cataloguePath;
  int count = 12;
  unsigned long seed = 1;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto next = [&]() -> std::string {
      if (i + 1 >= argc) {
        usage();
        std::exit(2);
      }
      return argv[++i];
    };
    if (a == "--preview") previewPath = next();
    else if (a == "--count") count = std::max(1, std::atoi(next().c_str()));
    else if (a == "--seed") seed = std::strtoul(next().c_str(), nullptr, 10);
    else if (a == "--catalogue") {
      catalogueKey = next();
      cataloguePath = next();
    } else if (a == "--help" || a == "-h") {
      usage();
      return 0;
    } else if (!a.empty() && a[0] == '-') {
      usage();
      return 2;
    } else {
      positional.push_back(a);
    }
  }
  if (positional.size() != 2) {
    usage();
    return 2;
  }
  const std::filesystem::path source = std::filesystem::path(positional[0]) / "portraits.vart";
  const std::filesystem::path outDir = positional[1];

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

    const portraits::SpriteSheet sheet = portraits::packPieces(pieces, 2048);
    std::filesystem::create_directories(outDir);
    portraits::renderSheet(sheet).writePng((outDir / "portraits.png").string());
    const std::string jsonPath = (outDir / "portraits.atlas.json").string();
    std::ofstream json(jsonPath, std::ios::binary);
    json << portraits::atlasJson(sheet, "portraits.png", kCanvas, kCanvas);
    if (!json.flush()) return fail(jsonPath + ": cannot write the file");

    if (!previewPath.empty()) {
      portraits::randomPortraits(pieces, count, static_cast<uint32_t>(seed)).writePng(previewPath);
    }
    if (!cataloguePath.empty()) portraits::keyCatalogue(pieces, catalogueKey).writePng(cataloguePath);
  } catch (const std::exception& e) {
    return fail(e.what());
  }
  return 0;
}
