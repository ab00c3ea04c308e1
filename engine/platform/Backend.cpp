/*
 * Holds the latest registered factory in a function-local static, so registering during another
 * file's static initialization finds it already built.
 */
#include "engine/platform/Backend.h"

namespace engine {

namespace {
Backend::Factory& WindowFactory() {
  static Backend::Factory factory;
  return factory;
}
}  // namespace

bool Backend::RegisterWindowBackend(Factory factory) {
  WindowFactory() = std::move(factory);
  return true;
}

std::unique_ptr<Backend> Backend::MakeWindowBackend() {
  return WindowFactory() ? WindowFactory()() : nullptr;
}

}  // namespace engine
