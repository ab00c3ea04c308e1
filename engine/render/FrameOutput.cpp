/*
 * Hands the draw list's pointer through the running engine's state; the list itself is not copied.
 */
#include "engine/render/FrameOutput.h"

#include "engine/core/RunningEngine.h"

namespace engine {

void FrameOutput::Publish(const DrawList* list) { RunningEngine::Get("the frame output").frame = list; }
const DrawList* FrameOutput::Latest() { return RunningEngine::Get("the frame output").frame; }

}  // namespace engine
