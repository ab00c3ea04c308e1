#pragma once

#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"

namespace engine {

// A column, first child at the top ("engine.VerticalLayoutGroup").
class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
  ENGINE_TYPE(VerticalLayoutGroup, "engine.VerticalLayoutGroup")

  void ArrangeChildren(const Rect& rect) override { Arrange(rect, true); }
  Vector2 PreferredSize(float availableWidth) override { return Preferred(availableWidth, true); }
};

}  // namespace engine
