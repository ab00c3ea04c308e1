#include "engine/platform/headless/HeadlessBackend.h"

#include "engine/render/FrameOutput.h"

namespace engine {

void HeadlessBackend::Present(Engine&) {
  // The UI keeps the list until it builds the next one; nothing is copied.
  lastFrame_ = FrameOutput::Latest();
}

}  // namespace engine
