#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Input.h"
#include "engine/core/Registry.h"

namespace engine {

class ResourceStore;
class World;

// What a module is made with: the parts of its engine it may use. The
// modules sit below the engine that runs them, so they get these rather
// than the engine itself.
struct ModuleContext {
  World& world;
  ResourceStore& resources;
  // The game cannot be played as it is (a font missing): the run says so
  // and ends, as for any broken asset.
  std::function<void(std::string problem)> reportUnplayable;
};

// A part of the engine with its own step in the frame (the UI's input
// routing and layout, drawing, the mixer). Modules register themselves and
// every engine makes one of each, in order.
class EngineModule {
 public:
  virtual ~EngineModule() = default;

  virtual void OnInput(const InputEvent&) {}
  // After updates and routines: layout.
  virtual void OnLayout() {}
  // Builds what the frame shows.
  virtual void OnDraw() {}
  // After end-of-frame destruction: advance sound by the frame's time.
  virtual void OnAudio(float) {}

  using Factory = std::function<std::unique_ptr<EngineModule>(const ModuleContext&)>;
  // Lower order runs first in every step; two modules at one order would
  // run in an order nobody chose, so that is a clash (Registries::Clashes).
  static bool Register(int order, Factory factory, const char* file = __builtin_FILE(), int line = __builtin_LINE());
  // Every registered module's factory, by order: what an engine makes.
  static const Registry<int, Factory>& Factories();
};

}  // namespace engine
