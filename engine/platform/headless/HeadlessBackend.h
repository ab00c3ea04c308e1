#pragma once

// The headless backend: no window, no sound device, no input of its own.
//  [X] fixed frame step chosen by the engine's options
//  [X] input injected by tests and automation scripts
//  [ ] presenting frames (the draw list stays in the engine for inspection)
//  [ ] sound output (the mixer still advances with engine time)

#include "engine/platform/Backend.h"

namespace engine {

class HeadlessBackend : public Backend {
 public:
  const char* Name() const override { return "headless"; }
};

}  // namespace engine
