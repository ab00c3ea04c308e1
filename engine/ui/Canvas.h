#pragma once

#include "engine/scene/Component.h"

namespace engine {

// Marks the root of a UI tree ("engine.Canvas"): its object fills the
// 720x1280 reference screen whatever its own rectangle says. Roots without
// one fill the screen too; a Canvas deeper down starts a full-screen frame.
class Canvas : public Component {
  ENGINE_TYPE(Canvas, "engine.Canvas")
};

}  // namespace engine
