#pragma once

#include "engine/render/Rect.h"
#include "engine/scene/Component.h"
#include "engine/ui/IPointerHandler.h"

namespace engine {

class UIInputRecord;

class RectTransform;

// A scroll view ("engine.ScrollRect"): content moves inside the viewport
// (default: the ScrollRect's own object), which clips it. Dragging moves
// the content with the pointer (a press that turns into a drag is released
// from the button it started on and never clicks), the mouse wheel scrolls
// by scrollSensitivity pixels a notch, and with inertia a flick keeps going
// and slows down. The position stays between the top and the point where
// the content's end meets the viewport's end. Give the content top anchors
// (e.g. anchorMin [0,0], anchorMax [1,0], pivot [0.5,0]) and usually a
// VerticalLayoutGroup with a ContentSizeFitter.
//
// An optional indicator (a thin image anchored to the viewport's top) shows
// where the view is while the content is longer than the viewport, and
// shrinks to no height while all of it fits. It is placed with the content,
// whenever the layout places the content.
class ScrollRect : public Component, public IPointerHandler {
  ENGINE_TYPE(ScrollRect, "engine.ScrollRect")

  Ref<RectTransform> content;
  Ref<RectTransform> viewport;
  Ref<RectTransform> indicator;
  bool vertical = true;
  bool horizontal = false;
  float scrollSensitivity = 60;
  bool inertia = true;
  float decelerationRate = 0.135f;  // share of the speed left after one second

  void DeclareFields(FieldVisitor& v) override;
  // What the layout reads (where the view is, and the last layout's
  // limits), for the UI to see a change.
  void RecordInputs(UIInputRecord& record) const;
  void OnCreate() override;
  void OnUpdate() override;
  void OnDisable() override;

  // Pixels scrolled from the start (0,0: top left).
  Vector2 scrollPosition() const { return position_; }
  void SetScrollPosition(Vector2 position);
  // 1 at the top, 0 at the bottom.
  float verticalNormalizedPosition() const;
  void SetVerticalNormalizedPosition(float value);
  Vector2 velocity() const { return velocity_; }
  void StopMovement() { velocity_ = {}; }
  // The furthest the content can scroll, from the last layout.
  Vector2 maxScroll() const { return maxScroll_; }

  RectTransform* viewportRect() const;

  bool HandlesPointerEvent(EventTriggerType kind) const override;
  void OnPointerEvent(EventTriggerType kind, const PointerEventData& data) override;

  // For the layout pass: clamps with the content's size and moves the content.
  void ApplyToContent(const Rect& viewportRect, Vector2 contentSize);

 private:
  Vector2 Clamp(Vector2 p) const;
  void PlaceIndicator(const Rect& viewportRect, Vector2 contentSize);

  Vector2 position_;
  Vector2 velocity_;
  Vector2 maxScroll_;
  Vector2 contentRest_;  // the content's authored anchoredPosition
  bool dragging_ = false;
  bool restKnown_ = false;
};

}  // namespace engine
