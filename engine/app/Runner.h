#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Color.h"

namespace engine {

// An option of the program itself, beside the engine's: it takes a value,
// which the engine hands on (Engine::AppOption) without knowing its meaning.
struct AppOption {
  std::string name;       // "replay" for --replay
  std::string valueName;  // "FILE", for --help and the message when it is missing
  std::string help;       // one line for --help
  // A headless run with this option keeps stepping frames until the program
  // quits, instead of stopping after the first frame.
  bool runsUntilQuit = false;
};

struct AppInfo {
  std::string program = "matchmaker";  // for messages and --help
  std::string title = "Matchmaker";    // the window's title
  Color letterbox = Color::Black();    // the bars around the reference area
  std::string mainScene = "Main";      // assets/scenes/<mainScene>.scene.json
  std::string summary;                 // one line for --help
  std::vector<AppOption> options;      // the program's own options
};

// The runner's options (the host engine's, not the game's).
struct RunnerOptions {
  bool headless = false;
  bool help = false;
  std::optional<uint64_t> seed;
  std::string dataDir;
  std::string assetRoot;
  std::string script;  // automation script to run (engine/app/AutomationScript.h)
  std::string screenshot;  // PNG written when the script ends, or after the first frame
  bool text = false;       // play in the terminal (engine/app/TextMode.h)
  std::map<std::string, std::string> appOptions;  // AppInfo::options given, by name
};

struct ParseResult {
  RunnerOptions options;
  std::string error;  // non-empty: print it and exit with status 2
};

ParseResult ParseRunnerOptions(const std::vector<std::string>& args, const AppInfo& app);
std::string RunnerHelp(const AppInfo& app);
// The folder the program's assets are staged in: <executable dir>/../assets.
std::string DefaultAssetRoot(const char* argv0);

// Parses the options, loads the main scene and runs the main loop.
// Exit status: 0 normal end, 1 the main scene cannot load or the script
// failed, 2 bad options.
int RunApp(int argc, char** argv, const AppInfo& app);

}  // namespace engine
