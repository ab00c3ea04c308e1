/*
 * Lays children out row by row in equal cells. ArrangeChildren and PreferredSize both take the
 * column count from Columns and use the same block formula, so a change to one must be made in the
 * other.
 */
#include "engine/ui/GridLayoutGroup.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/FieldVisitor.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIInputRecord.h"

namespace engine {

void GridLayoutGroup::DeclareFields(FieldVisitor& v) {
  LayoutGroup::DeclareFields(v);
  v.Field("cellSize", cellSize);
  v.Field("spacing", spacing);
  v.Field("constraint", constraint);
  v.Field("constraintCount", constraintCount);
  if (v.reading() && v.context() && constraint != Constraint::Flexible && constraintCount < 1)
    v.context()->Error("constraintCount must be at least 1");
}

int GridLayoutGroup::Columns(float width, int count) const {
  int columns = 1;
  switch (constraint) {
    case Constraint::FixedColumnCount:
      columns = std::max(1, constraintCount);
      break;
    case Constraint::FixedRowCount: {
      int rows = std::max(1, constraintCount);
      // Rounds up: 7 children in 2 rows need (7 + 1) / 2 = 4 columns.
      columns = std::max(1, (count + rows - 1) / rows);
      break;
    }
    case Constraint::Flexible: {
      float inner = width - padding.horizontal();
      float step = cellSize.x + spacing.x;
      // n cells have only n - 1 gaps, so one spacing is added before dividing: inner 320, cell 100
      // and spacing 10 give 330 / 110 = 3. The small term keeps a result just under 3 from being
      // floored to 2.
      columns = step > 0 ? std::max(1, int(std::floor((inner + spacing.x) / step + 1e-4f))) : 1;
      break;
    }
  }
  // No more columns than children, so 2 children under a fixed count of 5 are aligned as a block 2
  // wide.
  return std::max(1, std::min(columns, std::max(count, 1)));
}

void GridLayoutGroup::ArrangeChildren(const Rect& rect) {
  CollectChildren(children_);
  int n = int(children_.size());
  if (n == 0) return;
  int columns = Columns(rect.width, n);
  int rows = (n + columns - 1) / columns;
  Vector2 block{float(columns) * cellSize.x + float(columns - 1) * spacing.x,
                float(rows) * cellSize.y + float(rows - 1) * spacing.y};
  Vector2 inner{rect.width - padding.horizontal(), rect.height - padding.vertical()};
  // Alignment shares out only spare room; a block larger than the inner area starts at the padding
  // and runs over the far edge.
  Vector2 start{padding.left + std::max(0.0f, inner.x - block.x) * AnchorX(childAlignment),
                padding.top + std::max(0.0f, inner.y - block.y) * AnchorY(childAlignment)};
  for (int i = 0; i < n; ++i) {
    // The remainder gives the column and the quotient the row: with 3 columns, child 4 lands in
    // column 1, row 1.
    Vector2 at{start.x + float(i % columns) * (cellSize.x + spacing.x),
               start.y + float(i / columns) * (cellSize.y + spacing.y)};
    Place(*children_[size_t(i)], rect, at, cellSize);
  }
}

Vector2 GridLayoutGroup::PreferredSize(float availableWidth) {
  CollectChildren(children_);
  int n = int(children_.size());
  // Without children only the padding is left; the formula below would count a column and its cell
  // width.
  if (n == 0) return {padding.horizontal(), padding.vertical()};
  int columns = Columns(availableWidth, n);
  int rows = (n + columns - 1) / columns;
  return {padding.horizontal() + float(columns) * cellSize.x + float(columns - 1) * spacing.x,
          padding.vertical() + float(rows) * cellSize.y + float(rows - 1) * spacing.y};
}

void GridLayoutGroup::RecordInputs(UIInputRecord& r) const {
  LayoutGroup::RecordInputs(r);
  r.Add(cellSize);
  r.Add(spacing);
  r.Add(int(constraint));
  r.Add(constraintCount);
}

}  // namespace engine
