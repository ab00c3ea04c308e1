#pragma once

// The headless backend: no window, no sound device, no input of its own.
//  [X] fixed frame step chosen by the engine's options
//  [X] input injected by tests and automation scripts
//  [X] presenting frames: keeps the frame's draw list, so tests and scripts
//      can ask what a player would see (engine/render/DrawList.h)
//  [ ] sound output (the mixer still advances with engine time)

#include "engine/platform/Backend.h"

namespace engine {

class DrawList;

class HeadlessBackend : public Backend {
 public:
  const char* Name() const override { return "headless"; }
  void Present(Engine& engine) override;

  // The draw list of the last presented frame (nullptr before the first);
  // valid until the next frame is built.
  const DrawList* lastFrame() const { return lastFrame_; }

 private:
  const DrawList* lastFrame_ = nullptr;
};

}  // namespace engine
