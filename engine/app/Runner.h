#pragma once

#include <string>

#include "engine/app/RunnerOptions.h"

namespace engine {

// The folder the program's assets are staged in: <executable dir>/../assets.
std::string DefaultAssetRoot(const char* argv0);

// Parses the options, loads the main scene and runs the main loop.
// Exit status: 0 normal end, 1 the main scene cannot load or the script
// failed, 2 bad options.
int RunApp(int argc, char** argv, const AppInfo& app);

}  // namespace engine
