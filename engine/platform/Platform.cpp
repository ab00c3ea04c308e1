/*
 * Keeps the platform's factory under a single registry key, from registration to the making of the
 * platform, and words the start errors a window shows.
 */
#include "engine/platform/Platform.h"

#include "engine/core/Registry.h"
#include "engine/platform/Window.h"

namespace engine {

namespace {
// Keyed by one name: a program shows one window.
constexpr const char* kWindow = "window";

Registry<std::string, Platform::Factory>& Factories() {
  static Registry<std::string, Platform::Factory> factories("window backends");
  return factories;
}
}  // namespace

bool Platform::Register(Factory factory, const char* file, int line) {
  // The file and line stand for the registrant: the same place registering again returns true but
  // keeps the first factory.
  return Factories().Add(kWindow, std::move(factory), Registries::Site(file, line));
}

std::string Window::StartErrorsText(const std::string& title, const std::string& heading,
                                    const std::vector<std::string>& errors) {
  std::string text = title + " " + heading + "\n";
  for (size_t i = 0; i < errors.size() && i < kStartErrorsShown; ++i) text += "\n\u2022 " + errors[i];
  // Strictly more, so exactly kStartErrorsShown errors get no closing line and the unsigned
  // subtraction cannot wrap; two over the limit read "... and 2 more".
  if (errors.size() > kStartErrorsShown)
    text += "\n\n... and " + std::to_string(errors.size() - kStartErrorsShown) + " more (see the terminal's output)";
  return text;
}

void Platform::Unregister() { Factories().Remove(kWindow); }

std::unique_ptr<Platform> Platform::Make() {
  const Factory* factory = Factories().Find(std::string_view(kWindow));
  // Each call runs the factory anew, and the caller owns the result.
  return factory ? (*factory)() : nullptr;
}

}  // namespace engine
