#include "korvane/core/TextAssetTool.h"

#include <locale>
#include <sstream>

#include "engine/app/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Strings.h"

namespace Korvane {

namespace {

// Reads a whole piece as a number in the classic locale, so a dot is the
// decimal separator whatever the player's locale; blanks around it are
// allowed, anything else is not.
std::optional<float> ParseInvariantFloat(const std::string& piece) {
  std::istringstream in(piece);
  in.imbue(std::locale::classic());
  float value = 0;
  in >> value;
  if (in.fail()) return std::nullopt;
  in >> std::ws;
  // Tests for the end instead of for failure, because skipping blanks on a stream already at its
  // end may set the fail bit. "1.5x" stops at the x and is refused.
  if (!in.eof()) return std::nullopt;
  return value;
}

}  // namespace

std::optional<std::vector<std::string>> TextAssetTool::ReadTextAssetData(std::string_view filePath,
                                                                        std::string* problem) {
  engine::FileRead text = engine::Engine::Current().resources().LoadText(filePath);
  if (!text) {
    if (problem) *problem = text.problem;
    return std::nullopt;
  }
  return engine::SplitString(text.bytes, '\n');
}

engine::Vector3 TextAssetTool::VectorParser(std::string_view vector) {
  std::vector<std::string> pieces = engine::SplitString(vector, ';');
  if (pieces.size() == 3) {
    auto x = ParseInvariantFloat(pieces[0]);
    auto y = ParseInvariantFloat(pieces[1]);
    auto z = ParseInvariantFloat(pieces[2]);
    if (x && y && z) return engine::Vector3(*x, *y, *z);
  }
  engine::Log::Error("Wrong string format!");
  return engine::Vector3::Zero();
}

}  // namespace Korvane
