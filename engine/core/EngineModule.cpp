/*
 * Keeps one process-wide table of module factories, filled by Register and read through Factories.
 */
#include "engine/core/EngineModule.h"

namespace engine {

namespace {
// Built on the first call, so registrations during static initialisation find it ready.
Registry<int, EngineModule::Factory>& Table() {
  static Registry<int, EngineModule::Factory> factories("engine modules");
  return factories;
}
}  // namespace

bool EngineModule::Register(int order, Factory factory, const char* file, int line) {
  return Table().Add(order, std::move(factory), Registries::Site(file, line));
}

const Registry<int, EngineModule::Factory>& EngineModule::Factories() { return Table(); }

}  // namespace engine
