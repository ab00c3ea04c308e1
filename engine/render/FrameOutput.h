#pragma once

namespace engine {

class DrawList;

// Where the frame's finished draw list is published for backends, the
// screenshot writer and automation. The module that builds the list
// publishes it each frame and withdraws it when it goes away.
class FrameOutput {
 public:
  static void Publish(const DrawList* list);
  static const DrawList* Latest();
};

}  // namespace engine
