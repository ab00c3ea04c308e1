// mm_uiart: renders the game's UI pictures (illustrations, backgrounds,
// device shells, icons, emblems and the stretchable pieces) from the art
// sources, checks them against what the screens look up, and writes one
// packed atlas picture with its JSON.

#include "tools/uiart/ArtFolder.h"
#include "tools/uiart/Atlas.h"

#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

void usage() {
  std::cerr << "usage: mm_uiart ART_DIR OUT_DIR [--each DIR]\n"
               "  Renders every ART_DIR/*.vart into OUT_DIR/ui.png and ui.atlas.json.\n"
               "  --each DIR   also write every sprite as DIR/<name>.png, to look at one by one\n";
}

int fail(const std::string& message) {
  std::cerr << "mm_uiart: " << message << "\n";
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> positional;
  std::string eachDir;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--each") {
      if (i + 1 >= argc) {
        usage();
        return 2;
      }
      eachDir = argv[++i];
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
  const std::filesystem::path artDir = positional[0];
  const std::filesystem::path outDir = positional[1];

  try {
    const std::vector<uiart::UiSprite> sprites = uiart::loadArtFolder(artDir);
    // Before the contract check, so a half-finished set can still be looked at.
    if (!eachDir.empty()) {
      std::filesystem::create_directories(eachDir);
      for (const uiart::UiSprite& s : sprites) s.image.writePng((std::filesystem::path(eachDir) / (s.name + ".png")).string());
    }
    const std::vector<std::string> problems = uiart::checkContract(sprites);
    if (!problems.empty()) {
      std::string text = artDir.string() + ": the UI sprites are not what the screens look up:";
      for (const std::string& p : problems) text += "\n  - " + p;
      return fail(text);
    }

    const uiart::Sheet sheet = uiart::packSprites(sprites, 2048);
    std::filesystem::create_directories(outDir);
    uiart::renderSheet(sprites, sheet).writePng((outDir / "ui.png").string());
    const std::string jsonPath = (outDir / "ui.atlas.json").string();
    std::ofstream json(jsonPath, std::ios::binary);
    json << uiart::atlasJson(sprites, sheet, "ui.png");
    if (!json.flush()) return fail(jsonPath + ": cannot write the file");

  } catch (const std::exception& e) {
    return fail(e.what());
  }
  return 0;
}
