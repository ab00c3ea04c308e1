#pragma once

#include "engine/scene/Component.h"

namespace engine {

// Clips its object and everything below it to its rectangle
// ("engine.RectMask"); nothing outside is drawn or hit. A ScrollRect clips
// its viewport by itself.
class RectMask : public Component {
  ENGINE_TYPE(RectMask, "engine.RectMask")
};

}  // namespace engine
