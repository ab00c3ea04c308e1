#pragma once

#include <memory>

#include "engine/core/Vector2.h"
#include "engine/render/Affine2D.h"
#include "engine/render/Rect.h"
#include "engine/scene/Component.h"
#include "engine/ui/UIParts.h"

namespace engine {

class UIInputRecord;

// A UI element's rectangle, laid out against its parent's rectangle (the
// full 720x1280 reference screen for a root, a Canvas or an object without a
// rectangle of its own). Coordinates grow right and down; anchors and pivot
// are fractions of the parent (0,0 top left, 1,1 bottom right):
//   corner min = parent min + anchorMin * parent size + offsetMin
//   corner max = parent min + anchorMax * parent size + offsetMax
// with offsetMin = anchoredPosition - sizeDelta * pivot and
//      offsetMax = offsetMin + sizeDelta.
// The object's localPosition then moves it and localScale scales it about
// its pivot (both also apply to everything below it).
class RectTransform : public Component {
  ENGINE_TYPE(RectTransform, "engine.RectTransform")

  Vector2 anchorMin{0.5f, 0.5f};
  Vector2 anchorMax{0.5f, 0.5f};
  Vector2 pivot{0.5f, 0.5f};
  Vector2 anchoredPosition;
  Vector2 sizeDelta{100, 100};
  // Laid out over the whole window instead, the letterbox bars included,
  // whatever the anchors: a backdrop that dims everything behind a card,
  // not only the reference area.
  bool coversWindow = false;

  // Data may also give "offsetMin"/"offsetMax" (the edges' distances from
  // their anchors) instead of anchoredPosition/sizeDelta, or "stretch": true
  // for anchors 0..1 with no offsets (fill the parent).
  void DeclareFields(FieldVisitor& v) override;
  // What its layout reads (the last layout's rectangles too, since sizes
  // that follow the parent start from them).
  void RecordInputs(UIInputRecord& record) const;

  Vector2 offsetMin() const;
  Vector2 offsetMax() const;
  void SetOffsetMin(Vector2 value);
  void SetOffsetMax(Vector2 value);
  // Fills the parent: anchors 0..1, no offsets.
  void Stretch();
  // Sets the size along both axes whatever the anchors (against the parent
  // size of the last layout).
  void SetSize(Vector2 size);

  // The rectangle for a parent rectangle (layout space, before any scale).
  Rect ComputeRect(const Rect& parentRect) const;

  // Results of the last layout.
  // In layout space: the reference screen before local positions and scales.
  const Rect& rect() const { return rect_; }
  // On screen, where the last frame showed it: inside a scroll view moved
  // since, by what the view moved (rect() stays as laid out).
  Rect worldRect() const { return world().Apply(rect_); }
  Affine2D world() const {
    if (!shift_) return world_;
    return {world_.scale, world_.offset + *shift_};
  }
  const Rect& parentRect() const { return parentRect_; }
  Vector2 TransformPoint(Vector2 layoutPoint) const { return world().Apply(layoutPoint); }
  Vector2 InverseTransformPoint(Vector2 screenPoint) const { return world().Inverse(screenPoint); }
  bool ContainsScreenPoint(Vector2 p) const { return worldRect().Contains(p); }

  // The UI components beside it on its object (kept up to date).
  const UIParts& parts();

  // For the layout pass.
  void SetLayoutResult(const Rect& parentRect, const Rect& rect, const Affine2D& world) {
    parentRect_ = parentRect;
    rect_ = rect;
    world_ = world;
  }
  // What moves it on screen since the layout (a scroll view's content,
  // shared with the UI, which updates it); nullptr: nothing.
  void SetLayoutShift(std::shared_ptr<const Vector2> shift) { shift_ = std::move(shift); }

 private:
  Rect parentRect_{0, 0, 720, 1280};
  Rect rect_;
  Affine2D world_;
  std::shared_ptr<const Vector2> shift_;
  UIPartsCache parts_;
};

}  // namespace engine
