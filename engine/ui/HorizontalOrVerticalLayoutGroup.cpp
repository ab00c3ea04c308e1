/*
 * Lays children out along one axis, with the vertical flag choosing which of x and y is the main
 * axis and which the cross axis. Arrange collects the children, measures them into sizes_, shares
 * out spare space and then places them. Preferred measures the same children without moving them
 * and adds the padding. Both refill the inherited children_ list, so its contents hold only until
 * the next call.
 */
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"

#include <algorithm>

// The two concrete groups live in their headers only; including them here
// registers their types in every program, not just in those that happen to
// include a header.
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/VerticalLayoutGroup.h"

#include "engine/scene/FieldVisitor.h"
#include "engine/ui/LayoutUtility.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIInputRecord.h"

namespace engine {

void HorizontalOrVerticalLayoutGroup::DeclareFields(FieldVisitor& v) {
  LayoutGroup::DeclareFields(v);
  v.Field("spacing", spacing);
  v.Field("childControlWidth", childControlWidth);
  v.Field("childControlHeight", childControlHeight);
  v.Field("childForceExpandWidth", childForceExpandWidth);
  v.Field("childForceExpandHeight", childForceExpandHeight);
  v.Field("reverseArrangement", reverseArrangement);
}

namespace {
// Main and Cross return references so that callers can assign through them: Main(size, true) = 30
// sets size.y.
float& Main(Vector2& v, bool vertical) { return vertical ? v.y : v.x; }
float& Cross(Vector2& v, bool vertical) { return vertical ? v.x : v.y; }
}  // namespace

void HorizontalOrVerticalLayoutGroup::Arrange(const Rect& rect, bool vertical) {
  CollectChildren(children_);
  if (reverseArrangement) std::reverse(children_.begin(), children_.end());
  const size_t n = children_.size();
  if (n == 0) return;
  Vector2 inner{rect.width - padding.horizontal(), rect.height - padding.vertical()};
  bool controlMain = vertical ? childControlHeight : childControlWidth;
  bool controlCross = vertical ? childControlWidth : childControlHeight;
  bool expandMain = vertical ? childForceExpandHeight : childForceExpandWidth;
  float innerMain = Main(inner, vertical), innerCross = Cross(inner, vertical);

  // Sizes first (kept in the sizeDelta of each child until placed).
  float total = 0, weights = 0;
  sizes_.resize(n);
  for (size_t i = 0; i < n; ++i) {
    RectTransform& c = *children_[i];
    Vector2 current = LayoutUtility::CurrentSize(c);
    // Only a column passes a width, because wrapped text needs it to work out its height. The 0 of
    // a row makes PreferredSize fall back to the child's current width.
    float widthHint = vertical ? (controlCross ? inner.x : current.x) : 0;
    Vector2 size = current;
    if (controlMain || controlCross) {
      Vector2 preferred = LayoutUtility::PreferredSize(c, widthHint);
      if (controlMain) Main(size, vertical) = Main(preferred, vertical);
    }
    if (controlCross) Cross(size, vertical) = innerCross;
    sizes_[i] = size;
    total += Main(size, vertical);
    Vector2 flex = LayoutUtility::FlexibleSize(c);
    // With force expand a child without a weight counts as 1; otherwise only children with a
    // positive weight grow.
    weights += expandMain ? std::max(1.0f, Main(flex, vertical)) : Main(flex, vertical);
  }
  total += spacing * float(n - 1);
  float spare = innerMain - total;
  // Spare space is shared only on a controlled main axis. With innerMain 300, sizes 50 and 100 and
  // spacing 10, total is 160 and spare 140; weights 1 and 3 add 35 and 105, giving 85 and 205.
  if (spare > 0 && controlMain && weights > 0) {
    for (size_t i = 0; i < n; ++i) {
      Vector2 flex = LayoutUtility::FlexibleSize(*children_[i]);
      float w = expandMain ? std::max(1.0f, Main(flex, vertical)) : Main(flex, vertical);
      Main(sizes_[i], vertical) += spare * w / weights;
    }
    total = innerMain;
  }
  float alignMain = vertical ? AnchorY(childAlignment) : AnchorX(childAlignment);
  float alignCross = vertical ? AnchorX(childAlignment) : AnchorY(childAlignment);
  // When the children overflow, the clamp makes them start at the leading padding whatever the
  // alignment is.
  float pos = (vertical ? padding.top : padding.left) + std::max(0.0f, innerMain - total) * alignMain;
  float crossStart = vertical ? padding.left : padding.top;
  for (size_t i = 0; i < n; ++i) {
    Vector2 size = sizes_[i];
    float cross = crossStart + (innerCross - Cross(size, vertical)) * alignCross;
    Vector2 at = vertical ? Vector2{cross, pos} : Vector2{pos, cross};
    Place(*children_[i], rect, at, size);
    pos += Main(size, vertical) + spacing;
  }
}

Vector2 HorizontalOrVerticalLayoutGroup::Preferred(float availableWidth, bool vertical) {
  CollectChildren(children_);
  float main = 0, cross = 0;
  float innerWidth = availableWidth - padding.horizontal();
  bool controlMain = vertical ? childControlHeight : childControlWidth;
  bool controlCross = vertical ? childControlWidth : childControlHeight;
  for (RectTransform* c : children_) {
    Vector2 current = LayoutUtility::CurrentSize(*c);
    // The same hint rule as in Arrange, so a height measured here fits the width the child is
    // later given.
    float widthHint = vertical ? (childControlWidth ? innerWidth : current.x) : 0;
    Vector2 preferred = LayoutUtility::PreferredSize(*c, widthHint);
    main += Main(controlMain ? preferred : current, vertical);
    cross = std::max(cross, Cross(controlCross ? preferred : current, vertical));
  }
  // The guard is needed because size() is unsigned: with no children, size() - 1 would wrap to a
  // huge number.
  if (!children_.empty()) main += spacing * float(children_.size() - 1);
  return vertical ? Vector2{cross + padding.horizontal(), main + padding.vertical()}
                  : Vector2{main + padding.horizontal(), cross + padding.vertical()};
}

void HorizontalOrVerticalLayoutGroup::RecordInputs(UIInputRecord& r) const {
  LayoutGroup::RecordInputs(r);
  r.Add(spacing);
  r.Add(childControlWidth);
  r.Add(childControlHeight);
  r.Add(childForceExpandWidth);
  r.Add(childForceExpandHeight);
  r.Add(reverseArrangement);
}

}  // namespace engine
