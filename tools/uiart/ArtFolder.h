#pragma once
// The UI pictures as the art folder describes them. Every *.vart file
// directly in the folder is one artwork with its own canvas size:
//   - what it draws outside groups is the sprite named after the file
//     (office_background.vart gives "office_background");
//   - each group is a sprite of its own, the size of the canvas;
//   - a group called area_NAME is no picture but marks a rectangle of the
//     file's own sprite (its drawn bounds), written into the atlas so the
//     layout can place content there: area_screen on phone_shell.vart is
//     the phone's screen.
// Files in subfolders are only read through `include`.

#include "tools/vecart/AtlasSheet.h"
#include "tools/vecart/Image.h"

#include <filesystem>
#include <string>
#include <vector>

namespace uiart {

using Area = vecart::AtlasArea;  // in the sprite's own pixels

struct UiSprite {
  std::string name;
  std::string source;  // the art file it comes from, for messages
  vecart::Image image;
  std::vector<Area> areas;
};

// Renders every artwork of the folder in file-name order, sprites of one
// file in source order. Throws std::runtime_error (art mistakes arrive as
// "file:line: problem") when a file is broken, a group draws nothing, an
// area has no sprite to belong to, or two sprites share a name.
std::vector<UiSprite> loadArtFolder(const std::filesystem::path& dir);

// What the screens look up: each required sprite (with its exact size where
// the layout depends on it) and each required area. One readable line per
// problem; empty when the sprites keep the contract.
std::vector<std::string> checkContract(const std::vector<UiSprite>& sprites);

// The big pictures of the game's rooms (the office and the device shells),
// which go on an atlas page of their own ("rooms"); everything else is on
// the "ui" page.
bool isRoomPicture(const std::string& name);

}  // namespace uiart
