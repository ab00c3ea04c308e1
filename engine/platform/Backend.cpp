/*
 * Keeps the window backend's factory in a registry under a single key, so a second one registered
 * from another place is refused and recorded as a clash.
 */
#include "engine/platform/Backend.h"

#include "engine/core/Registry.h"

namespace engine {

namespace {
// Keyed by one name: a program shows one window.
constexpr const char* kWindow = "window";

Registry<std::string, Backend::Factory>& WindowFactories() {
  // Made at first use, because registrations may run during static initialisation, before a plain
  // global here is constructed.
  static Registry<std::string, Backend::Factory> factories("window backends");
  return factories;
}
}  // namespace

bool Backend::RegisterWindowBackend(Factory factory, const char* file, int line) {
  return WindowFactories().Add(kWindow, std::move(factory), Registries::Site(file, line));
}

void Backend::UnregisterWindowBackend() { WindowFactories().Remove(kWindow); }

std::unique_ptr<Backend> Backend::MakeWindowBackend() {
  const Factory* factory = WindowFactories().Find(std::string_view(kWindow));
  return factory ? (*factory)() : nullptr;
}

}  // namespace engine
