// mm_app_icons: draws the app's icons, for the browser build's manifest
// (home screen, install prompt) and for the desktop's icon theme: every
// ICON_DIR/*.vart as OUT_DIR/<name>.png at its own canvas size.

#include "tools/uiart/ArtFolder.h"
#include "tools/vecart/CommandLine.h"

#include <exception>
#include <filesystem>
#include <string>

namespace {

constexpr const char* kUsage =
    "usage: mm_app_icons ICON_DIR OUT_DIR\n"
    "  Draws every ICON_DIR/*.vart as OUT_DIR/<name>.png.\n";

}  // namespace

int main(int argc, char** argv) {
  const vecart::CommandLine args = vecart::readCommandLine(argc, argv, {}, 2, kUsage);
  if (args.stop()) return args.exitCode;
  try {
    const std::filesystem::path outDir = args.positional[1];
    std::filesystem::create_directories(outDir);
    for (const uiart::UiSprite& icon : uiart::loadArtFolder(args.positional[0]))
      icon.image.writePng((outDir / (icon.name + ".png")).string());
  } catch (const std::exception& e) {
    return vecart::toolFailure("mm_app_icons", e.what());
  }
  return 0;
}
