#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Color.h"

namespace engine {

struct AppInfo {
  std::string program = "matchmaker";  // for messages and --help
  std::string title = "Matchmaker";    // the window's title
  Color letterbox = Color::Black();    // the bars around the reference area
  std::string mainScene = "Main";      // assets/scenes/<mainScene>.scene.json
  std::string summary;                 // one line for --help
  std::string version;                 // for --version
};

// The runner's options (the host engine's, not the game's).
struct RunnerOptions {
  bool headless = false;
  bool help = false;
  bool version = false;
  std::optional<uint64_t> seed;
  std::string dataDir;
  std::string assetRoot;
  std::string script;  // automation script to run (engine/app/AutomationScript.h)
  std::string screenshot;  // PNG written when the script ends, or after the first frame
  bool text = false;       // play in the terminal (engine/app/TextMode.h)
};

struct ParseResult {
  RunnerOptions options;
  std::string error;  // non-empty: print it and exit with status 2
};

ParseResult ParseRunnerOptions(const std::vector<std::string>& args, const AppInfo& app);
std::string RunnerHelp(const AppInfo& app);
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
