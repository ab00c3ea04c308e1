/*
 * Routes text to one replaceable handler, or to standard output while none is set.
 */
#include "engine/platform/TextShare.h"

#include <cstdio>

namespace engine {

namespace {
TextShare::Handler& Current() {
  static TextShare::Handler handler;
  return handler;
}
}  // namespace

void TextShare::SetHandler(Handler handler) { Current() = std::move(handler); }

TextShare::Outcome TextShare::Share(const std::string& text) {
  if (Current()) return Current()(text);
  std::printf("%s\n", text.c_str());
  // A piped stdout is buffered; unflushed, the text could reach its reader late.
  std::fflush(stdout);
  return Outcome::Printed;
}

}  // namespace engine
