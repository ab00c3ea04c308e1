#pragma once

#include "engine/core/Enum.h"
#include "engine/ui/LayoutGroup.h"

namespace engine {

class UIInputRecord;

// Cells of cellSize, filled left to right then top to bottom
// ("engine.GridLayoutGroup"). The column count is constraintCount with
// FixedColumnCount, follows from the row count with FixedRowCount, and
// otherwise is as many as fit the width. The block of cells is aligned by
// childAlignment.
class GridLayoutGroup : public LayoutGroup {
  ENGINE_TYPE(GridLayoutGroup, "engine.GridLayoutGroup")

  enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

  Vector2 cellSize{100, 100};
  Vector2 spacing;
  Constraint constraint = Constraint::Flexible;
  int constraintCount = 2;

  void DeclareFields(FieldVisitor& v) override;
  void RecordInputs(UIInputRecord& record) const override;
  void ArrangeChildren(const Rect& rect) override;
  Vector2 PreferredSize(float availableWidth) override;

 private:
  int Columns(float width, int count) const;
};

}  // namespace engine

ENGINE_ENUM(engine::GridLayoutGroup::Constraint, false, Flexible, FixedColumnCount, FixedRowCount)
