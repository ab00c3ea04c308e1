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
  // What the layout reads (the last layout's limits), for the UI to see a
  // change. Where the view is, is not among them: a scroll moves what the
  // layout placed and changes no size, so the UI checks it apart and lays
  // out nothing for it.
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

  // For the layout pass: clamps with the content's size and places the
  // content. A view the UI moves by shifts is placed as at its start, so a
  // layout does not depend on where the view is; any other at its position.
  void ApplyToContent(const Rect& viewportRect, Vector2 contentSize);
  // Where the last layout placed the view (0,0 for one moved by shifts).
  Vector2 placedPosition() const { return placedByShift_ ? Vector2{} : position_; }
  // Set by the UI, for the next layout: whether the view is moved by shifts.
  void SetPlacedByShift(bool byShift) { placedByShift_ = byShift; }
  bool placedByShift() const { return placedByShift_; }
  // Where the indicator's top would be (from the viewport's top, in its
  // layout space) with the view at a position, by the last layout's sizes.
  float IndicatorTopAt(Vector2 position) const;

 private:
  Vector2 Clamp(Vector2 p) const;
  void PlaceIndicator(const Rect& viewportRect, Vector2 contentSize);

  Vector2 position_;
  Vector2 velocity_;
  Vector2 maxScroll_;
  Vector2 contentRest_;  // the content's authored anchoredPosition
  float viewHeight_ = 0;  // the viewport's and the content's, at the last layout
  float contentHeight_ = 0;
  bool dragging_ = false;
  bool restKnown_ = false;
  bool placedByShift_ = true;
};

}  // namespace engine
