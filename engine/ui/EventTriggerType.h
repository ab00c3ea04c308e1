#pragma once

#include "engine/core/Enum.h"

namespace engine {

// The pointer events the UI sends to elements.
enum class EventTriggerType {
  PointerEnter,
  PointerExit,
  PointerDown,
  PointerUp,
  PointerClick,
  Select,
  Deselect,
  BeginDrag,
  Drag,
  EndDrag,
  Scroll
};

}  // namespace engine

ENGINE_ENUM(engine::EventTriggerType, false, PointerEnter, PointerExit, PointerDown, PointerUp, PointerClick, Select,
            Deselect, BeginDrag, Drag, EndDrag, Scroll)
