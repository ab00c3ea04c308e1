#pragma once

#include "engine/core/Vector2.h"
#include "engine/scene/Ref.h"

namespace engine {

class SceneObject;

// What an element learns about the pointer event it receives.
struct PointerEventData {
  Vector2 position;       // now, reference coordinates
  Vector2 pressPosition;  // where the press began
  Vector2 delta;          // movement since the last event (drags)
  float scrollDelta = 0;  // wheel: positive scrolls towards the start
  Ref<SceneObject> pointerPress;  // the element that took the press
  Ref<SceneObject> pointerEnter;  // the element under the pointer
  bool dragging = false;
};

}  // namespace engine
