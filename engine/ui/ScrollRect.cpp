/*
 * Turns drags, the wheel and leftover speed into a scroll position and moves the content by it.
 * Pointer events and OnUpdate change position_ and velocity_; ApplyToContent then takes the sizes,
 * renews the range, clamps the position again and writes the content's anchoredPosition and the
 * indicator. Between those calls positions are clamped to the last known range. Positions run from
 * 0 at the start to maxScroll_ at the end, measured from the content's own place in contentRest_.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/scene/FieldVisitor.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIInputRecord.h"

namespace engine {

void ScrollRect::DeclareFields(FieldVisitor& v) {
  Component::DeclareFields(v);
  v.Field("content", content);
  v.Field("viewport", viewport);
  v.Field("indicator", indicator);
  v.Field("vertical", vertical);
  v.Field("horizontal", horizontal);
  v.Field("scrollSensitivity", scrollSensitivity);
  v.Field("inertia", inertia);
  v.Field("decelerationRate", decelerationRate);
}

// The rest place has to be read before scrolling first moves the content; read later, it would
// already include the scroll. ApplyToContent takes it instead when there is no content yet.
void ScrollRect::OnCreate() {
  if (RectTransform* c = content.get()) {
    contentRest_ = c->anchoredPosition;
    restKnown_ = true;
  }
}

RectTransform* ScrollRect::viewportRect() const {
  if (RectTransform* v = viewport.get()) return v;
  return GetComponent<RectTransform>();
}

// An axis that is switched off is held at 0.
Vector2 ScrollRect::Clamp(Vector2 p) const {
  return {horizontal ? std::clamp(p.x, 0.0f, maxScroll_.x) : 0.0f, vertical ? std::clamp(p.y, 0.0f, maxScroll_.y) : 0.0f};
}

void ScrollRect::SetScrollPosition(Vector2 position) {
  position_ = Clamp(position);
  velocity_ = {};
}

// Runs the other way from the position: 1 is the top and 0 the bottom. At 150 of a range of 600 it
// is 0.75, and with nothing to scroll it is 1.
float ScrollRect::verticalNormalizedPosition() const {
  return maxScroll_.y > 0 ? 1.0f - position_.y / maxScroll_.y : 1.0f;
}

void ScrollRect::SetVerticalNormalizedPosition(float value) {
  SetScrollPosition({position_.x, (1.0f - std::clamp(value, 0.0f, 1.0f)) * maxScroll_.y});
}

void ScrollRect::ApplyToContent(const Rect& viewportRect, Vector2 contentSize) {
  RectTransform* c = content.get();
  if (!c) return;
  if (!restKnown_) {
    contentRest_ = c->anchoredPosition;
    restKnown_ = true;
  }
  // Content 1000 high in a view of 400 can scroll 600; content shorter than the view gives 0, not
  // a negative range that would break the clamp.
  maxScroll_ = {std::max(0.0f, contentSize.x - viewportRect.width), std::max(0.0f, contentSize.y - viewportRect.height)};
  position_ = Clamp(position_);
  const Vector2 placed = placedPosition();
  if (horizontal) c->anchoredPosition.x = contentRest_.x - placed.x;
  if (vertical) c->anchoredPosition.y = contentRest_.y - placed.y;
  PlaceIndicator(viewportRect, contentSize);
}

namespace {
// Short enough to move, long enough to find with a glance.
constexpr float kShortestIndicator = 48;

// The bar's share of the view equals the view's share of the content: 400 of 1000 gives 160.
// Content of 8000 would give 20 and is raised to 48, but never beyond the view. Callers make sure
// content is above 0.
float IndicatorHeight(float view, float content) {
  return std::min(std::max(kShortestIndicator, view * view / content), view);
}
}  // namespace

// The bar travels over what it leaves free: with view 400, bar 160 and position 300 of 600, its
// top is at 120.
float ScrollRect::IndicatorTopAt(Vector2 position) const {
  if (!vertical || !(maxScroll_.y > 0) || !(contentHeight_ > 0)) return 0;
  return (viewHeight_ - IndicatorHeight(viewHeight_, contentHeight_)) * position.y / maxScroll_.y;
}

void ScrollRect::PlaceIndicator(const Rect& viewportRect, Vector2 contentSize) {
  // Stored before the top is worked out, because IndicatorTopAt reads both heights.
  viewHeight_ = viewportRect.height;
  contentHeight_ = contentSize.y;
  RectTransform* bar = indicator.get();
  if (!bar) return;
  // With nothing to scroll both stay 0, which folds the bar to no height.
  float top = 0, height = 0;
  if (vertical && maxScroll_.y > 0 && contentSize.y > 0) {
    height = IndicatorHeight(viewportRect.height, contentSize.y);
    top = IndicatorTopAt(placedPosition());
  }
  const Vector2 lo = bar->offsetMin(), hi = bar->offsetMax();
  // Only a real move goes through the setters, so a list at rest changes nothing.
  if (lo.y != top) bar->SetOffsetMin({lo.x, top});
  if (bar->offsetMax().y != top + height) bar->SetOffsetMax({hi.x, top + height});
}

void ScrollRect::OnUpdate() {
  if (dragging_ || !inertia) return;
  // Below 1 unit a second on both axes the glide ends; decay alone would never quite reach 0.
  if (std::fabs(velocity_.x) < 1 && std::fabs(velocity_.y) < 1) {
    velocity_ = {};
    return;
  }
  float dt = Time::deltaTime();
  Vector2 before = position_;
  position_ = Clamp(position_ + velocity_ * dt);
  // The rate is the share of speed left after one second, so frame length does not matter: at
  // 0.25, half a second leaves half the speed.
  velocity_ = velocity_ * std::pow(decelerationRate, dt);
  // Stopped by an end: no more speed into it.
  if (position_.x == before.x) velocity_.x = 0;
  if (position_.y == before.y) velocity_.y = 0;
  Time::WakeAfter(0);  // gliding on till it stops
}

void ScrollRect::OnDisable() {
  // A drag cut off here may get no EndDrag, and a flag left set would keep OnUpdate from gliding.
  dragging_ = false;
  velocity_ = {};
}

bool ScrollRect::HandlesPointerEvent(EventTriggerType kind) const {
  return kind == EventTriggerType::BeginDrag || kind == EventTriggerType::Drag || kind == EventTriggerType::EndDrag ||
         kind == EventTriggerType::Scroll || kind == EventTriggerType::PointerDown;
}

void ScrollRect::OnPointerEvent(EventTriggerType kind, const PointerEventData& data) {
  switch (kind) {
    case EventTriggerType::PointerDown:
      // A finger on a moving list stops it.
      velocity_ = {};
      break;
    case EventTriggerType::BeginDrag:
      dragging_ = true;
      velocity_ = {};
      break;
    case EventTriggerType::Drag: {
      // Negated so that the content follows the finger: moving up by 10 adds 10 to the position.
      Vector2 delta{horizontal ? -data.delta.x : 0.0f, vertical ? -data.delta.y : 0.0f};
      position_ = Clamp(position_ + delta);
      float dt = Time::deltaTime();
      // Averaging evens out jumpy moves: at speed 200, a move of 10 in 0.02 seconds (500) gives
      // 350. A frame of no length is skipped, as it would divide by zero.
      if (dt > 0) velocity_ = velocity_ * 0.5f + (delta / dt) * 0.5f;
      break;
    }
    case EventTriggerType::EndDrag:
      dragging_ = false;
      // With inertia the speed stays, and OnUpdate glides on from it.
      if (!inertia) velocity_ = {};
      break;
    case EventTriggerType::Scroll:
      position_ = Clamp(position_ + Vector2{0, vertical ? -data.scrollDelta * scrollSensitivity : 0.0f});
      // The wheel moves sideways only in a list that does not scroll vertically; with both axes on
      // it moves y alone.
      if (!vertical && horizontal) position_ = Clamp(position_ + Vector2{-data.scrollDelta * scrollSensitivity, 0});
      velocity_ = {};
      break;
    default:
      break;
  }
}

void ScrollRect::RecordInputs(UIInputRecord& r) const {
  r.Add(content.id());
  // The content decides how far the view goes, whether shown or not.
  if (RectTransform* c = content.get()) c->RecordInputs(r);
  r.Add(viewport.id());
  r.Add(indicator.id());
  r.Add(vertical);
  r.Add(horizontal);
  // The range and rest place are recorded but position_ is not, so a new position alone leaves the
  // record the same until ApplyToContent moves the content.
  r.Add(maxScroll_);
  r.Add(contentRest_);
  r.Add(restKnown_);
}

}  // namespace engine
