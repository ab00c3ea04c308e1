#pragma once

#include <vector>

#include "engine/render/Rect.h"
#include "engine/scene/Component.h"
#include "engine/ui/RectOffset.h"
#include "engine/ui/TextAnchor.h"

namespace engine {

class UIInputRecord;

class RectTransform;

// Base of the layout groups: places the object's children that take part
// (active, with a RectTransform, not ignoring layout) in sibling order
// inside its rectangle less padding. Placed children get top-left anchors,
// so their anchoredPosition and sizeDelta are what the group decided.
class LayoutGroup : public Component {
 public:
  RectOffset padding;
  TextAnchor childAlignment = TextAnchor::UpperLeft;

  void DeclareFields(FieldVisitor& v) override;
  // What its arrangement reads, for the UI to see a change; a group with
  // settings of its own records them too, after its base.
  virtual void RecordInputs(UIInputRecord& record) const;

  // Places the children inside rect (this object's own rectangle).
  virtual void ArrangeChildren(const Rect& rect) = 0;
  // The size the children need, padding included; availableWidth is the
  // width the group will have (for wrapped text and column counts).
  virtual Vector2 PreferredSize(float availableWidth) = 0;

 protected:
  // Reuses the vector, so a steady layout allocates nothing.
  void CollectChildren(std::vector<RectTransform*>& out) const;
  static void Place(RectTransform& child, const Rect& parentRect, Vector2 position, Vector2 size);
  std::vector<RectTransform*> children_;
};

}  // namespace engine
