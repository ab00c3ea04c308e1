#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Color.h"

namespace engine {

// The runner's options (the host engine's, not the game's).
struct RunnerOptions {
  bool headless = false;
  bool help = false;
  bool version = false;
  std::optional<uint64_t> seed;
  std::string dataDir;
  std::string assetRoot;
  std::string script;      // automation script to run (engine/app/AutomationScript.h)
  std::string screenshot;  // PNG written when the script ends, or after the first frame
  bool text = false;       // play in the terminal (engine/app/TextMode.h)
  // The program's own options given (AppInfo::options), by name without the
  // dashes; the engine hands them on (Engine::AppOption) unread.
  std::map<std::string, std::string> appOptions;
  // A headless run keeps stepping frames until the program quits, instead
  // of stopping after the first frame: an option given drives the game.
  bool runUntilQuit = false;
};

// One row of the runner's option table. A flag has no valueName and takes
// no value; any other option takes one, never empty, either as the next
// argument or after '=' ("--seed=7").
struct RunnerOption {
  std::vector<std::string> names;  // "--help", "-h": the first is the one --help shows
  std::string valueName;           // "N", "DIR"; empty for a flag
  std::string needs;               // what a value must be, for the messages: "a directory"
  std::string help;                // --help's text; '\n' starts a line under the first
  // Stores the (non-empty) value or sets the flag. Returns "" or what is
  // wrong with the value, after the option's name: "needs a whole number, got 'x'".
  std::function<std::string(RunnerOptions&, const std::string& value)> apply;
};

// Every option of the engine, in the order --help lists them.
std::vector<RunnerOption> RunnerOptionTable();

// A row for an option of the program itself: it keeps its value in
// RunnerOptions::appOptions under its name ("replay" for --replay) and, if
// it says so, keeps a headless run going until the program quits.
RunnerOption ProgramOption(std::string name, std::string valueName, std::string needs, std::string help,
                           bool runsUntilQuit = false);

// What the program is, for the runner's messages, window and first scene.
struct AppInfo {
  std::string program = "matchmaker";  // for messages and --help
  std::string title = "Matchmaker";    // the window's title
  Color letterbox = Color::Black();    // the bars around the reference area
  std::string mainScene = "Main";      // assets/scenes/<mainScene>.scene.json
  std::string summary;                 // one line for --help
  std::string version;                 // for --version
  std::vector<RunnerOption> options;   // the program's own, listed before --help
};

struct ParseResult {
  RunnerOptions options;
  std::string error;  // non-empty: print it and exit with status 2
};

ParseResult ParseRunnerOptions(const std::vector<std::string>& args, const AppInfo& app);
std::string RunnerHelp(const AppInfo& app);

}  // namespace engine
