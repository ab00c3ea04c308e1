/*
 * Reads a folder of art files into a flat list of sprites and compares such a list with the table
 * of names the screens ask for. Loading stops with an exception at the first mistake, because a
 * broken file leaves nothing useful to go on with. checkContract instead gathers all its problems,
 * so that one run shows everything that is missing or has the wrong size.
 */
#include "tools/uiart/ArtFolder.h"

#include "tools/vecart/Artwork.h"

#include <algorithm>
#include <map>
#include <stdexcept>

namespace uiart {

namespace {

// Cut off the group's name to get the area's: area_screen marks the area "screen".
constexpr std::string_view kAreaPrefix = "area_";

// One entry of the contract. The height counts only when the width is above 0, and each name in
// areas must be marked on the sprite.
struct Required {
  const char* name;
  int width = 0;  // 0: any size
  int height = 0;
  std::vector<const char*> areas = {};
};

// The screens find these by name. Exact sizes only where the layout is
// built around them: the backgrounds fill the reference screen, the icons
// sit in fixed boxes.
const std::vector<Required>& requiredSprites() {
  // Built on the first call and kept. The two zeros before an area list mean the size is free but
  // the area is still required.
  static const std::vector<Required> list{
      {"title_illustration", 720, 640},
      {"office_background", 720, 1184},
      {"phone_device"},
      {"laptop_device"},
      {"phone_shell", 0, 0, {"screen"}},
      {"laptop_shell", 0, 0, {"screen"}},
      {"icon_heart", 96, 96},
      {"icon_star", 96, 96},
      {"icon_close", 96, 96},
      {"icon_back", 96, 96},
      {"icon_search", 96, 96},
      {"icon_chat", 96, 96},
      {"icon_people", 96, 96},
      {"icon_calendar", 96, 96},
      {"icon_match", 96, 96},
      {"backdrop_dusk", 64, 512},
      {"shadow_soft"},
      {"portrait_backdrop", 160, 160},
      {"result_success"},
      {"result_fail"},
      {"confetti"},
      {"rounded_panel"},
      {"rounded_button"},
      {"rounded_button_outline"},
      {"rounded_chip"},
      {"disc"},
  };
  return list;
}

// compare cuts its range to the string's length, so a name shorter than the prefix is simply
// unequal and does not throw.
bool startsWith(const std::string& s, std::string_view prefix) { return s.compare(0, prefix.size(), prefix) == 0; }

}  // namespace

std::vector<UiSprite> loadArtFolder(const std::filesystem::path& dir) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // With the error code a path that cannot be read counts as no folder, and the message below is
  // thrown in place of the library's own.
  if (!fs::is_directory(dir, ec)) throw std::runtime_error(dir.string() + ": not a folder of art sources");
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (entry.is_regular_file() && entry.path().extension() == ".vart") files.push_back(entry.path());
  }
  if (files.empty()) throw std::runtime_error(dir.string() + ": no .vart files to draw");
  // Directory iteration has no fixed order. Sorting keeps the sprite order, and the file blamed
  // for a duplicate name, the same on every run.
  std::sort(files.begin(), files.end());

  std::vector<UiSprite> sprites;
  std::map<std::string, std::string> seen;  // sprite name -> file
  // emplace leaves an existing entry alone, so on a clash it->second still names the file that
  // drew the sprite first. The map spans the whole folder, not one file.
  auto claim = [&](const std::string& name, const std::string& file) {
    const auto [it, fresh] = seen.emplace(name, file);
    if (!fresh) throw std::runtime_error(file + ": sprite '" + name + "' is already drawn by " + it->second);
  };

  for (const fs::path& path : files) {
    const std::string file = path.string();
    const vecart::Artwork art = vecart::Artwork::load(file);
    std::vector<UiSprite> groups;
    // Held back until render returns, since only then is it known whether the file has a picture
    // of its own to carry the areas.
    std::vector<std::pair<std::string, vecart::Image>> areaGroups;
    const vecart::Canvas main = art.render([&](const std::string& name, const vecart::Canvas& canvas) {
      if (startsWith(name, kAreaPrefix)) {
        areaGroups.emplace_back(name, canvas.toImage());
        return;
      }
      vecart::Image image = canvas.toImage();
      if (!image.visibleBounds()) throw std::runtime_error(file + ": group '" + name + "' draws nothing");
      groups.push_back(UiSprite{name, file, std::move(image), {}});
    });

    vecart::Image mainImage = main.toImage();
    const bool hasMain = mainImage.visibleBounds().has_value();
    if (!hasMain && groups.empty()) throw std::runtime_error(file + ": draws nothing");
    // Groups alone make a valid file, but an area needs the main picture: its rectangle is stored
    // on that sprite and not on a group's.
    if (!areaGroups.empty() && !hasMain) {
      throw std::runtime_error(file + ": group '" + areaGroups.front().first +
                               "' marks an area, but the file draws no picture of its own outside groups for it to "
                               "belong to");
    }

    if (hasMain) {
      UiSprite sprite{path.stem().string(), file, std::move(mainImage), {}};
      for (const auto& [groupName, image] : areaGroups) {
        const auto bounds = image.visibleBounds();
        const std::string areaName = groupName.substr(kAreaPrefix.size());
        if (areaName.empty()) throw std::runtime_error(file + ": group 'area_' needs a name after 'area_'");
        if (!bounds) throw std::runtime_error(file + ": area group '" + groupName + "' draws nothing, so it marks no rectangle");
        sprite.areas.push_back(Area{areaName, *bounds});
      }
      // The name is claimed before the move empties the sprite. The main picture also claims ahead
      // of the groups, so a group named like its own file is reported as the duplicate.
      claim(sprite.name, file);
      sprites.push_back(std::move(sprite));
    }
    for (UiSprite& g : groups) {
      claim(g.name, file);
      sprites.push_back(std::move(g));
    }
  }
  return sprites;
}

// Goes through the required list, not the sprites, so extra sprites in the folder are no problem.
std::vector<std::string> checkContract(const std::vector<UiSprite>& sprites) {
  std::vector<std::string> problems;
  for (const Required& r : requiredSprites()) {
    const auto found = std::find_if(sprites.begin(), sprites.end(), [&](const UiSprite& s) { return s.name == r.name; });
    if (found == sprites.end()) {
      problems.push_back(std::string("sprite '") + r.name + "' is missing (no art file or group draws it)");
      // Nothing was found to measure, so the size and area checks are skipped for this entry.
      continue;
    }
    const int w = found->image.width(), h = found->image.height();
    // An icon_heart of 96x64 is reported, while phone_device, with width 0, passes at any size.
    if (r.width > 0 && (w != r.width || h != r.height)) {
      problems.push_back(found->source + ": sprite '" + r.name + "' is " + std::to_string(w) + "x" + std::to_string(h) +
                         ", the screens need " + std::to_string(r.width) + "x" + std::to_string(r.height));
    }
    for (const char* area : r.areas) {
      const bool has = std::any_of(found->areas.begin(), found->areas.end(), [&](const Area& a) { return a.name == area; });
      if (!has) {
        problems.push_back(found->source + ": sprite '" + r.name + "' needs an area group 'area_" + area +
                           "' marking where content goes");
      }
    }
  }
  return problems;
}

// Matches whole names only. These names also stand in requiredSprites(), so renaming one of the
// pictures means changing both lists.
bool isRoomPicture(const std::string& name) {
  static const char* const rooms[] = {"office_background", "phone_shell", "laptop_shell", "phone_device",
                                      "laptop_device"};
  for (const char* r : rooms)
    if (name == r) return true;
  return false;
}

}  // namespace uiart
