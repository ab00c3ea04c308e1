#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Vector3.h"

namespace Korvane {

// Reading the application's text resources and small text forms.
class TextAssetTool {
 public:
  // The text resource at filePath (relative to the resource root, without
  // extension: "Data/surnames") split at every line feed, nothing else
  // removed: carriage returns stay, empty lines stay, and a final line feed
  // gives an empty last piece. Nothing, without a message, when there is no
  // such resource; the caller knows what the file is for.
  // Nothing when the file cannot be read; *problem then says why ("... no
  // such file", "... cannot be read: Permission denied").
  static std::optional<std::vector<std::string>> ReadTextAssetData(std::string_view filePath,
                                                                   std::string* problem = nullptr);

  // "x;y;z" with a dot as the decimal separator whatever the locale. Any
  // other shape, or a piece that is not a number, logs "Wrong string format!"
  // and gives the zero vector.
  static engine::Vector3 VectorParser(std::string_view vector);
};

}  // namespace Korvane
