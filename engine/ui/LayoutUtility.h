#pragma once

#include "engine/core/Vector2.h"

namespace engine {

class RectTransform;
class SceneObject;

// Sizes that layout groups and fitters ask of an element.
class LayoutUtility {
 public:
  // What the element would like to be: a LayoutElement's preferred sizes,
  // else its own layout group's, else its text's (wrapped at widthHint when
  // that is positive), else its current size; never below a LayoutElement's
  // minimum.
  static Vector2 PreferredSize(RectTransform& element, float widthHint);
  // A LayoutElement's flexible weights (0 when unset).
  static Vector2 FlexibleSize(RectTransform& element);
  static bool IgnoresLayout(RectTransform& element);
  // The size the element has now: its sizeDelta on axes whose anchors meet,
  // else the last layout's size.
  static Vector2 CurrentSize(RectTransform& element);
  // The element's RectTransform, nullptr when it has none.
  static RectTransform* FindRect(const SceneObject& object);
};

}  // namespace engine
