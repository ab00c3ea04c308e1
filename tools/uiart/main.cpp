// mm_uiart: renders the game's UI pictures (illustrations, backgrounds,
// device shells, icons, emblems and the stretchable pieces) from the art
// sources, checks them against what the screens look up, and writes two
// packed atlas pictures with their JSON: the big room pictures (office,
// device shells) apart from the rest, so the title's first frame decodes only
// the small page and the rooms are decoded when the office first shows.

#include "tools/uiart/ArtFolder.h"
#include "tools/uiart/Atlas.h"
#include "tools/vecart/AtlasSheet.h"
#include "tools/vecart/CommandLine.h"

#include <exception>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr const char* kUsage =
    "usage: mm_uiart ART_DIR OUT_DIR [--each DIR]\n"
    "  Renders every ART_DIR/*.vart into OUT_DIR/ui.png and rooms.png, each with its .atlas.json.\n"
    "  --each DIR   also write every sprite as DIR/<name>.png, to look at one by one\n";

int fail(const std::string& message) { return vecart::toolFailure("mm_uiart", message); }

}  // namespace

int main(int argc, char** argv) {
  const vecart::CommandLine args = vecart::readCommandLine(argc, argv, {{"--each", 1}}, 2, kUsage);
  if (args.stop()) return args.exitCode;
  const std::string eachDir = args.value("--each");
  const std::filesystem::path artDir = args.positional[0];
  const std::filesystem::path outDir = args.positional[1];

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

    std::vector<uiart::UiSprite> ui, rooms;
    for (const uiart::UiSprite& s : sprites) (uiart::isRoomPicture(s.name) ? rooms : ui).push_back(s);
    for (const auto& [page, pageSprites] : {std::pair{"ui", &ui}, std::pair{"rooms", &rooms}}) {
      const std::vector<vecart::AtlasSprite> onSheet = uiart::borderedSprites(*pageSprites);
      vecart::writeAtlas(outDir, page, onSheet, uiart::packSprites(onSheet, 2048));
    }
  } catch (const std::exception& e) {
    return fail(e.what());
  }
  return 0;
}
