/*
 * Turns anchors, pivot, position and size into a rectangle, and converts between that stored form
 * and the distances of the edges from their anchors. The edges are worked out afresh from
 * anchoredPosition and sizeDelta on each call, so the setters change those two fields and
 * ComputeRect follows. SetSize works against the parent rectangle kept from the last layout.
 */
#include "engine/ui/RectTransform.h"

#include <cmath>
#include <limits>

#include "engine/scene/FieldVisitor.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/UIInputRecord.h"

namespace engine {

void RectTransform::DeclareFields(FieldVisitor& v) {
  Component::DeclareFields(v);
  v.Field("anchorMin", anchorMin);
  v.Field("anchorMax", anchorMax);
  v.Field("pivot", pivot);
  v.Field("anchoredPosition", anchoredPosition);
  v.Field("sizeDelta", sizeDelta);
  v.Field("coversWindow", coversWindow);
  // Writing ends here: the short forms below are only read, and end up in the fields above.
  if (!v.reading()) return;
  bool stretch = false;
  v.Field("stretch", stretch);
  if (stretch) {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    anchoredPosition = {};
    sizeDelta = {};
  }
  // The edge form, applied after the rest so it wins over sizeDelta.
  constexpr float unset = std::numeric_limits<float>::quiet_NaN();
  Vector2 min{unset, unset}, max{unset, unset};
  v.Field("offsetMin", min);
  v.Field("offsetMax", max);
  // Each setter leaves the opposite edge where it is, so giving both fixes both.
  if (!std::isnan(min.x)) SetOffsetMin(min);
  if (!std::isnan(max.x)) SetOffsetMax(max);
}

const UIParts& RectTransform::parts() { return parts_.Get(*sceneObject()); }

Vector2 RectTransform::offsetMin() const {
  return {anchoredPosition.x - sizeDelta.x * pivot.x, anchoredPosition.y - sizeDelta.y * pivot.y};
}

Vector2 RectTransform::offsetMax() const {
  return {anchoredPosition.x + sizeDelta.x * (1 - pivot.x), anchoredPosition.y + sizeDelta.y * (1 - pivot.y)};
}

// With pivot 0.5, position 0 and size 100 the edges are -50 and 50; a new min of -30 makes size 80
// and position 10, so max stays 50.
void RectTransform::SetOffsetMin(Vector2 value) {
  Vector2 d = value - offsetMin();
  sizeDelta -= d;
  anchoredPosition += Vector2{d.x * (1 - pivot.x), d.y * (1 - pivot.y)};
}

void RectTransform::SetOffsetMax(Vector2 value) {
  Vector2 d = value - offsetMax();
  sizeDelta += d;
  anchoredPosition += Vector2{d.x * pivot.x, d.y * pivot.y};
}

void RectTransform::Stretch() {
  anchorMin = {0, 0};
  anchorMax = {1, 1};
  anchoredPosition = {};
  sizeDelta = {};
}

// With anchors 0 to 1 in a parent 720 wide, a width of 300 is stored as -420.
void RectTransform::SetSize(Vector2 size) {
  sizeDelta = {size.x - (anchorMax.x - anchorMin.x) * parentRect_.width,
               size.y - (anchorMax.y - anchorMin.y) * parentRect_.height};
}

Rect RectTransform::ComputeRect(const Rect& p) const {
  Vector2 lo = offsetMin(), hi = offsetMax();
  Vector2 min{p.x + anchorMin.x * p.width + lo.x, p.y + anchorMin.y * p.height + lo.y};
  Vector2 max{p.x + anchorMax.x * p.width + hi.x, p.y + anchorMax.y * p.height + hi.y};
  return Rect::FromMinMax(min, max);
}

void RectTransform::RecordInputs(UIInputRecord& r) const {
  r.Add(anchorMin);
  r.Add(anchorMax);
  r.Add(pivot);
  r.Add(anchoredPosition);
  r.Add(sizeDelta);
  r.Add(coversWindow);
  r.Add(parentRect_);
  r.Add(rect_);
}

}  // namespace engine
