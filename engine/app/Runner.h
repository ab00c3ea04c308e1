#pragma once

#include <string>
#include <vector>

#include "engine/app/RunnerOptions.h"

namespace engine {

// The folders the program's assets may be in, in the order they are looked
// for: staged beside the program in its build folder (<executable
// dir>/../assets), then installed with it under any prefix (<executable
// dir>/../share/<dataName>).
std::vector<std::string> AssetRootCandidates(const char* argv0, const std::string& dataName);
// The first of them that is a folder; empty when none is.
std::string DefaultAssetRoot(const char* argv0, const std::string& dataName);

// Parses the options, loads the main scene and runs the main loop.
// Exit status: 0 normal end, 1 the main scene cannot load or the script
// failed, 2 bad options.
int RunApp(int argc, char** argv, const AppInfo& app);

}  // namespace engine
