#pragma once

namespace engine {

class AudioModule;
class DrawList;
class Engine;
class RandomSource;
class ResourceStore;
class Storage;
class UIModule;
class World;

// The one way to the running engine's services for code that is not handed
// the engine: a component's constructor, the framework's static helpers, the
// backends. The running engine owns the table, fills it when it starts and
// withdraws it when it ends. With no engine running there are no services:
// asking for one throws NoEngineError naming it. Nothing falls back to a
// stand-in (the player's real data folder, a clock-seeded random source).
//
// The named accessors (Engine::Current(), World::Current(),
// UIModule::Current(), AudioModule::Current(), Storage::Current(),
// Random::Source(), FrameOutput::Latest()) are thin readers of this table
// and return references: what they give is there, or they throw. Code that
// may run after its engine (an object torn down late, a backend closing)
// asks IfRunning() instead, the one place that may find nothing.
class RunningEngine {
 public:
  struct Services {
    Engine* engine = nullptr;
    World* world = nullptr;
    ResourceStore* resources = nullptr;  // the asset folder
    UIModule* ui = nullptr;
    AudioModule* audio = nullptr;  // nullptr in a build without sound
    Storage* storage = nullptr;
    RandomSource* random = nullptr;   // play draws
    const DrawList* frame = nullptr;  // the last finished frame, once one was drawn
  };

  // The running engine's services; NoEngineError naming `service` when no
  // engine runs.
  static Services& Get(const char* service);
  // One service; NoEngineError naming it when no engine runs, or when the
  // running one has already let it go (while it is torn down).
  template <class T>
  static T& Get(T* Services::*service, const char* name) {
    if (T* found = Get(name).*service) return *found;
    Gone(name);
  }
  // nullptr when no engine runs: for what may outlive an engine (an object
  // torn down after it, a backend closing late).
  static Services* IfRunning();

 private:
  friend class Engine;
  // One engine at a time: starting a second one is a logic error.
  static void Start(Services& services);
  static void Stop(Services& services);
  [[noreturn]] static void Gone(const char* service);
};

}  // namespace engine
