#pragma once

#include "engine/core/Enum.h"

namespace engine {

// What a button stands for beyond its own click, set in its template
// ("role": "Back"). The back key (Escape, a phone's back gesture) presses the
// frontmost reachable Back button, else the frontmost reachable Close one.
enum class ButtonRole { None, Back, Close };

}  // namespace engine

ENGINE_ENUM(engine::ButtonRole, false, None, Back, Close)
