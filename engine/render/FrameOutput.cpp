#include "engine/render/FrameOutput.h"

namespace engine {

namespace {
const DrawList*& Published() {
  static const DrawList* list = nullptr;
  return list;
}
}  // namespace

void FrameOutput::Publish(const DrawList* list) { Published() = list; }
const DrawList* FrameOutput::Latest() { return Published(); }

}  // namespace engine
