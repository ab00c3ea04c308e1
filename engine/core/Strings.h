#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Small text helpers shared by the loaders.
std::string_view TrimBlanks(std::string_view s);  // space characters only
std::string_view TrimWhitespace(std::string_view s);
std::vector<std::string> SplitString(std::string_view s, char separator);
bool EndsWith(std::string_view s, std::string_view suffix);
bool StartsWith(std::string_view s, std::string_view prefix);

}  // namespace engine
