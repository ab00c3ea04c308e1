#pragma once

namespace engine {

class DrawList;

// Where the running engine's finished draw list is published for backends,
// the screenshot writer and automation. The module that builds the list
// publishes it each frame and withdraws it when it goes away. Both throw
// NoEngineError when no engine runs.
class FrameOutput {
 public:
  static void Publish(const DrawList* list);
  // nullptr until a frame was drawn.
  static const DrawList* Latest();
};

}  // namespace engine
