#pragma once

#include "engine/ui/LayoutGroup.h"

namespace engine {

class UIInputRecord;

// Children in a row or a column, spacing apart. Along the stacking axis a
// child keeps its preferred size (LayoutElement, its text, its own group,
// else its current size); with childForceExpand on that axis the spare
// space is shared among them (by flexible weights when given). Across it, a
// child fills the padded area when childControl is set for that axis,
// otherwise keeps its size and is aligned by childAlignment.
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
 public:
  float spacing = 0;
  bool childControlWidth = true;
  bool childControlHeight = false;
  bool childForceExpandWidth = false;
  bool childForceExpandHeight = false;
  bool reverseArrangement = false;

  void DeclareFields(FieldVisitor& v) override;
  void RecordInputs(UIInputRecord& record) const override;

 protected:
  void Arrange(const Rect& rect, bool vertical);
  Vector2 Preferred(float availableWidth, bool vertical);

 private:
  std::vector<Vector2> sizes_;
};

}  // namespace engine
