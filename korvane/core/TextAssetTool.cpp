#include "korvane/core/TextAssetTool.h"

#include <locale>
#include <sstream>

#include "engine/app/Engine.h"
#include "engine/core/Log.h"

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
  if (!in.eof()) return std::nullopt;
  return value;
}

std::vector<std::string> SplitKeepingEmpty(std::string_view text, char separator) {
  std::vector<std::string> pieces;
  size_t start = 0;
  while (true) {
    size_t at = text.find(separator, start);
    if (at == std::string_view::npos) {
      pieces.emplace_back(text.substr(start));
      return pieces;
    }
    pieces.emplace_back(text.substr(start, at - start));
    start = at + 1;
  }
}

}  // namespace

std::optional<std::vector<std::string>> TextAssetTool::ReadTextAssetData(std::string_view filePath,
                                                                        std::string* problem) {
  engine::FileRead text = engine::Engine::Current().resources().LoadText(filePath);
  if (!text) {
    if (problem) *problem = text.problem;
    return std::nullopt;
  }
  return SplitKeepingEmpty(text.bytes, '\n');
}

engine::Vector3 TextAssetTool::VectorParser(std::string_view vector) {
  std::vector<std::string> pieces = SplitKeepingEmpty(vector, ';');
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
