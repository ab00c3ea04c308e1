/*
 * Holds one pointer to the running engine's service table, set by Start and cleared by Stop;
 * lookups read it afresh on each call, and the table itself stays with its owner.
 */
#include "engine/core/RunningEngine.h"

#include <string>

#include "engine/core/Errors.h"

namespace engine {

namespace {
RunningEngine::Services*& Running() {
  static RunningEngine::Services* services = nullptr;
  return services;
}
}  // namespace

RunningEngine::Services& RunningEngine::Get(const char* service) {
  if (Services* services = Running()) return *services;
  throw NoEngineError(std::string(service) + " was asked for while no engine runs; start an engine::Engine first");
}

RunningEngine::Services* RunningEngine::IfRunning() { return Running(); }

void RunningEngine::Gone(const char* service) {
  throw NoEngineError(std::string(service) + " was asked for while the engine lets it go; only IfRunning() may find nothing");
}

void RunningEngine::Start(Services& services) {
  // Checked before the assignment, so a refused start leaves the first engine's table in place.
  if (Running()) throw std::logic_error("only one engine may run at a time");
  Running() = &services;
}

void RunningEngine::Stop(Services& services) {
  // An engine whose start was refused must not withdraw the table of the one that runs.
  if (Running() == &services) Running() = nullptr;
}

}  // namespace engine
