#pragma once

// Shared by the libFuzzer targets in this folder (built by scripts/fuzz).

#include <cstdio>
#include <cstdlib>
#include <string>

namespace fuzz {

// A property the target checks does not hold: report it and stop, so that
// libFuzzer keeps the input.
[[noreturn]] inline void Finding(const char* target, const std::string& what) {
  std::fprintf(stderr, "%s finding: %s\n", target, what.c_str());
  std::abort();
}

}  // namespace fuzz
