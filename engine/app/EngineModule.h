#pragma once

#include <functional>
#include <memory>

#include "engine/core/Input.h"

namespace engine {

class Engine;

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

  using Factory = std::function<std::unique_ptr<EngineModule>(Engine&)>;
  // Lower order runs first in every step; two modules at one order would
  // run in an order nobody chose, so that is a clash (Registries::Clashes).
  static bool Register(int order, Factory factory, const char* file = __builtin_FILE(), int line = __builtin_LINE());
};

}  // namespace engine
