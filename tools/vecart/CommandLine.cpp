/*
 * Turns argv into a CommandLine in one left-to-right pass, which ends early with the usage printed
 * and an exit code set on a help request or a wrong argument.
 */
#include "tools/vecart/CommandLine.h"

#include <iostream>

namespace vecart {

std::string CommandLine::value(const std::string& option, size_t i, const std::string& fallback) const {
  const auto it = options.find(option);
  return it != options.end() && i < it->second.size() ? it->second[i] : fallback;
}

CommandLine readCommandLine(int argc, char** argv, const std::map<std::string, int>& valueCounts,
                            size_t positionals, const std::string& usage) {
  CommandLine line;
  auto stop = [&](int code) {
    std::cerr << usage;
    line.exitCode = code;
    return line;
  };
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (const auto option = valueCounts.find(a); option != valueCounts.end()) {
      // argc - 1 - i arguments remain after the option. A two-value option followed by a single
      // argument gives 1 < 2 and stops here, before the assign below could read past the end of
      // argv.
      if (argc - 1 - i < option->second) return stop(2);
      // Values are taken unexamined, so `--seed -5` stores "-5" instead of failing as an unknown
      // option.
      line.options[a].assign(argv + i + 1, argv + i + 1 + option->second);
      i += option->second;
    } else if (a == "--help" || a == "-h") {
      return stop(0);
    } else if (!a.empty() && a[0] == '-') {
      return stop(2);
    } else {
      line.positional.push_back(a);
    }
  }
  if (line.positional.size() != positionals) return stop(2);
  return line;
}

int toolFailure(const std::string& tool, const std::string& message) {
  std::cerr << tool << ": " << message << "\n";
  return 1;
}

}  // namespace vecart
