/*
 * Gathers the children that take part in a layout and writes the position and size computed by a
 * derived group into a child's RectTransform.
 */
#include "engine/ui/LayoutGroup.h"

#include "engine/scene/FieldVisitor.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/LayoutUtility.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIInputRecord.h"

namespace engine {

void LayoutGroup::DeclareFields(FieldVisitor& v) {
  Component::DeclareFields(v);
  v.Field("padding", padding);
  v.Field("childAlignment", childAlignment);
}

void LayoutGroup::CollectChildren(std::vector<RectTransform*>& out) const {
  out.clear();
  SceneObject* self = sceneObject();
  for (int i = 0; i < self->childCount(); ++i) {
    SceneObject* child = self->GetChild(i);
    if (child->IsDestroyed() || !child->activeSelf()) continue;
    RectTransform* rt = LayoutUtility::FindRect(*child);
    if (!rt || LayoutUtility::IgnoresLayout(*rt)) continue;
    out.push_back(rt);
  }
}

void LayoutGroup::Place(RectTransform& child, const Rect&, Vector2 position, Vector2 size) {
  child.anchorMin = {0, 0};
  child.anchorMax = {0, 0};
  child.sizeDelta = size;
  // position is the child's top-left corner but anchoredPosition locates its pivot, so the pivot's
  // share of the size is added: x 10, width 80 and pivot 0.5 give 50.
  child.anchoredPosition = {position.x + size.x * child.pivot.x, position.y + size.y * child.pivot.y};
}

void LayoutGroup::RecordInputs(UIInputRecord& r) const {
  // Sides are recorded one by one, so shifting padding from left to right shows as a change
  // although the sum stays equal.
  r.Add(padding.left);
  r.Add(padding.right);
  r.Add(padding.top);
  r.Add(padding.bottom);
  r.Add(int(childAlignment));
}

}  // namespace engine
