/*
 * Turns the command line into RunnerOptions through one table, in which each row carries an
 * option's names, its help text and the function that stores its value. Parsing and help both
 * build the table with TableOf, which adds the program's own rows to the engine's, so the options
 * accepted are the ones listed. A row reports a bad value as text, and parsing stops at the first
 * problem. Rules about two options together are checked after the last argument, so their order
 * does not matter.
 */
#include "engine/app/RunnerOptions.h"

#include <algorithm>
#include <charconv>

#include <fmt/core.h>

#include "engine/storage/Storage.h"

namespace engine {

namespace {
bool ParseSeed(const std::string& text, uint64_t* out) {
  // from_chars takes no leading space or sign and reports a number past 64 bits as an error. It
  // stops at the first non-digit, so the end is compared too: "12x" reads 12, stops at 'x' and is
  // refused.
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), *out);
  return ec == std::errc() && end == text.data() + text.size();
}

// A flag's apply: set the field.
template <typename Field>
auto Sets(Field RunnerOptions::*field) {
  // Captures the member pointer by value, so the row outlives this call; the empty string it
  // returns means success.
  return [field](RunnerOptions& o, const std::string&) {
    o.*field = true;
    return std::string();
  };
}

// A text option's apply: keep the value.
auto Keeps(std::string RunnerOptions::*field) {
  return [field](RunnerOptions& o, const std::string& value) {
    o.*field = value;
    return std::string();
  };
}
}  // namespace

std::vector<RunnerOption> RunnerOptionTable() {
  return {
      {{"--headless"}, "", "", "run without a window or sound device", Sets(&RunnerOptions::headless)},
      {{"--seed"},
       "N",
       "a whole number",
       "seed the game's random draws (a whole number), so a game can be replayed",
       [](RunnerOptions& o, const std::string& value) {
         // Parsed into a local, so a refused text leaves o.seed as it was even when some digits
         // were read.
         uint64_t seed = 0;
         if (!ParseSeed(value, &seed)) return fmt::format("needs a whole number, got '{}'", value);
         o.seed = seed;
         return std::string();
       }},
      {{"--data-dir"},
       "DIR",
       "a directory",
       fmt::format("keep the player's files in DIR (default: {})", Storage::DefaultDataDir()),
       Keeps(&RunnerOptions::dataDir)},
      {{"--assets"}, "DIR", "a directory",
       "read the game's assets from DIR (default: beside the program, or where\n"
       "it is installed: ../share/<program> from the program's folder)",
       Keeps(&RunnerOptions::assetRoot)},
      {{"--text"}, "", "", "play in the terminal: the screen's texts and a numbered list of buttons",
       Sets(&RunnerOptions::text)},
      {{"--screenshot"}, "FILE", "a file",
       "write what the screen shows as a 720x1280 PNG when the script ends\n"
       "(or after the first frame), drawn without a display",
       Keeps(&RunnerOptions::screenshot)},
      {{"--script"}, "FILE", "a file",
       "run an automation script (click TEXT, click @PATH, try-click TEXT,\n"
       "tap X Y, tap @PATH [FX FY], drag X1 Y1 X2 Y2 SECONDS, wait SECONDS,\n"
       "screen, expect TEXT; '#' starts a comment)",
       Keeps(&RunnerOptions::script)},
      {{"--version"}, "", "", "print the version", Sets(&RunnerOptions::version)},
      {{"--help", "-h"}, "", "", "show this text", Sets(&RunnerOptions::help)},
  };
}

RunnerOption ProgramOption(std::string name, std::string valueName, std::string needs, std::string help,
                           bool runsUntilQuit) {
  const std::string key = name;
  return {{"--" + name}, std::move(valueName), std::move(needs), std::move(help),
          [key, runsUntilQuit](RunnerOptions& o, const std::string& value) {
            o.appOptions[key] = value;
            // Or-ed in, so a later option that does not drive the game cannot undo an earlier one
            // that does.
            o.runUntilQuit |= runsUntilQuit;
            return std::string();
          }};
}

namespace {
// The engine's rows with the program's before --help.
std::vector<RunnerOption> TableOf(const AppInfo& app) {
  std::vector<RunnerOption> table = RunnerOptionTable();
  auto help = std::find_if(table.begin(), table.end(), [](const RunnerOption& row) { return row.names[0] == "--help"; });
  // Lookup takes the first match, so a program's row that reuses an engine name such as --seed is
  // never reached; only the names of --help, which comes after, could be taken over.
  table.insert(help, app.options.begin(), app.options.end());
  return table;
}
}  // namespace

std::string RunnerHelp(const AppInfo& app) {
  std::string out = fmt::format("usage: {} [options]\n", app.program);
  if (!app.summary.empty()) out += app.summary + "\n";
  out += "\noptions:\n";
  for (const RunnerOption& option : TableOf(app)) {
    std::string usage = option.names.front() + (option.valueName.empty() ? "" : " " + option.valueName);
    size_t start = 0;
    for (bool first = true;; first = false) {
      size_t end = option.help.find('\n', start);
      // On the last line end is npos, and substr cuts the huge count to what is left.
      // "--screenshot FILE" fills the 17 columns exactly; a longer usage is not cut but pushes its
      // text right.
      out += fmt::format("  {:<17} {}\n", first ? usage : "", option.help.substr(start, end - start));
      if (end == std::string::npos) break;
      start = end + 1;
    }
  }
  return out;
}

ParseResult ParseRunnerOptions(const std::vector<std::string>& args, const AppInfo& app) {
  ParseResult result;
  RunnerOptions& o = result.options;
  const std::vector<RunnerOption> table = TableOf(app);
  auto fail = [&](std::string message) {
    result.error = fmt::format("{}: {}", app.program, message);
    return result;
  };
  for (size_t i = 0; i < args.size(); ++i) {
    std::string name = args[i];
    std::optional<std::string> value;
    // Splits at the first '=' and only after two dashes: "--data-dir=a=b" gives "a=b", while
    // "-h=1" stays whole and is unknown.
    if (auto eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = name.substr(eq + 1);
      name.resize(eq);
    }
    auto option = std::find_if(table.begin(), table.end(), [&](const RunnerOption& row) {
      return std::find(row.names.begin(), row.names.end(), name) != row.names.end();
    });
    if (option == table.end()) return fail(fmt::format("unknown option '{}' (see --help)", args[i]));
    if (option->valueName.empty()) {
      if (value) return fail(fmt::format("{} takes no value (got '{}')", name, args[i]));
    } else if (!value) {
      if (i + 1 >= args.size()) return fail(fmt::format("{} needs {}", name, option->needs));
      value = args[++i];
    }
    // Catches both "--script=" and an empty next argument, so apply sees an empty string only for
    // a flag.
    if (value && value->empty()) return fail(fmt::format("{} needs {}", name, option->needs));
    if (std::string problem = option->apply(o, value.value_or("")); !problem.empty())
      return fail(fmt::format("{} {}", name, problem));
  }
  if (o.text && !o.script.empty()) return fail("--text and --script cannot be used together");
  if (o.text && !o.screenshot.empty()) return fail("--text and --screenshot cannot be used together");
  return result;
}

}  // namespace engine
