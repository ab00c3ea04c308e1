#pragma once

#include "engine/core/Vector2.h"

namespace engine {

class RectTransform;

// Sizes that layout groups and fitters ask of an element.
class LayoutUtility {
 public:
  // What the element would like to be: a LayoutElement's preferred sizes,
  // else its own layout group's, else its text's (wrapped at widthHint when
  // that is positive), else its current size.
  static Vector2 PreferredSize(RectTransform& element, float widthHint);
  // A LayoutElement's flexible weights (0 when unset).
  static Vector2 FlexibleSize(RectTransform& element);
  static bool IgnoresLayout(RectTransform& element);
};

}  // namespace engine
