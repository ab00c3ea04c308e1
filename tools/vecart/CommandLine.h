#pragma once
// The generators' command lines: positional arguments, and options that
// each take a fixed number of values (`--seed 7`, `--catalogue KEY FILE`).

#include <map>
#include <string>
#include <vector>

namespace vecart {

struct CommandLine {
  std::vector<std::string> positional;
  std::map<std::string, std::vector<std::string>> options;  // given twice: the last one counts
  // 0 after --help, 2 for a command line that is wrong; the usage has been
  // printed then and the tool should return this at once. -1 otherwise.
  int exitCode = -1;

  bool stop() const { return exitCode >= 0; }
  // The option's i-th value, or `fallback` when the option was not given.
  std::string value(const std::string& option, size_t i = 0, const std::string& fallback = "") const;
};

// Reads argv against `valueCounts` (option -> how many values follow it).
// An unknown option, an option short of its values or other than
// `positionals` positional arguments is wrong; --help or -h asks for the
// usage. Whichever of these comes first in argv decides.
CommandLine readCommandLine(int argc, char** argv, const std::map<std::string, int>& valueCounts,
                            size_t positionals, const std::string& usage);

// Prints "tool: message" to stderr and gives the tool's failure exit code.
int toolFailure(const std::string& tool, const std::string& message);

}  // namespace vecart
