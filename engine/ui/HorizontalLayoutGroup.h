/*
 * Fixes the stacking axis to horizontal: both overrides pass vertical = false to the base, which
 * measures and places.
 */
#pragma once

#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"

namespace engine {

// A row, first child on the left ("engine.HorizontalLayoutGroup").
class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
  ENGINE_TYPE(HorizontalLayoutGroup, "engine.HorizontalLayoutGroup")

  HorizontalLayoutGroup() {
    // The reverse of the base defaults: children keep their width and fill the padded height.
    childControlWidth = false;
    childControlHeight = true;
  }

  void ArrangeChildren(const Rect& rect) override { Arrange(rect, false); }
  Vector2 PreferredSize(float availableWidth) override { return Preferred(availableWidth, false); }
};

}  // namespace engine
