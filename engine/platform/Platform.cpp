#include "engine/platform/Platform.h"

#include "engine/core/Registry.h"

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
  return Factories().Add(kWindow, std::move(factory), Registries::Site(file, line));
}

void Platform::Unregister() { Factories().Remove(kWindow); }

std::unique_ptr<Platform> Platform::Make() {
  const Factory* factory = Factories().Find(std::string_view(kWindow));
  return factory ? (*factory)() : nullptr;
}

}  // namespace engine
