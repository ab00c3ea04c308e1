// libFuzzer target over the automation script parser: any text parses or is
// refused with "file:line: what", never a crash; every parsed command is one
// the runner knows, with the numbers it needs.

#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>

#include "engine/app/AutomationScript.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::set<std::string> verbs = {"click", "try-click", "tap", "drag", "key", "wait", "screen", "expect"};
  engine::AutomationScript script;
  std::string error;
  if (!script.Parse(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.script", &error)) {
    if (error.rfind("fuzz.script:", 0) != 0) fuzz::Finding("script", "a refusal without the file and line: " + error);
    return 0;
  }
  for (const auto& c : script.commands()) {
    if (!verbs.count(c.verb)) fuzz::Finding("script", "an unknown command was accepted: " + c.verb);
    if (!std::isfinite(c.x) || !std::isfinite(c.y)) fuzz::Finding("script", "a command with a number that is not finite");
    if (c.verb == "wait" && c.x < 0) fuzz::Finding("script", "a negative wait was accepted");
  }
  return 0;
}
