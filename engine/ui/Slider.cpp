/*
 * Holds a number within a range and mirrors it in the anchors of the fill and the handle. Presses,
 * drags, steps and SetValue all pass through SetValueWithoutNotify, which clamps first and then
 * places the visuals; SetValue adds the event. The loaded value takes the same two steps in
 * OnCreate, without an event.
 */
#include "engine/ui/Slider.h"

#include <cmath>

#include "engine/scene/FieldVisitor.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void Slider::DeclareFields(FieldVisitor& v) {
  Component::DeclareFields(v);
  v.Field("minValue", minValue);
  v.Field("maxValue", maxValue);
  v.Field("wholeNumbers", wholeNumbers);
  v.Field("value", value_);
  v.Field("step", step);
  v.Field("interactable", interactable);
  v.Field("fillRect", fillRect);
  v.Field("handleRect", handleRect);
}

void Slider::OnCreate() {
  value_ = Clamp(value_);
  UpdateVisuals();
}

float Slider::Clamp(float value) const {
  // The limits may be given in either order.
  float lo = std::fmin(minValue, maxValue), hi = std::fmax(minValue, maxValue);
  // NaN fails both comparisons below and would come through unchanged, so it becomes the lower
  // limit.
  if (std::isnan(value)) value = lo;
  if (wholeNumbers) value = std::round(value);
  return value < lo ? lo : (value > hi ? hi : value);
}

float Slider::StepSize() const {
  if (step > 0) return step;
  float tenth = std::fabs(maxValue - minValue) / 10.0f;
  // With whole numbers a small range still has to move: 0 to 3 has a tenth of 0.3, which rounds to
  // 0 and is raised to 1.
  return wholeNumbers ? std::fmax(1.0f, std::round(tenth)) : tenth;
}

void Slider::SetValueWithoutNotify(float value) {
  value_ = Clamp(value);
  UpdateVisuals();
}

void Slider::SetValue(float value) {
  float old = value_;
  SetValueWithoutNotify(value);
  // Compared after clamping, so raising a slider already at its maximum runs nothing.
  if (value_ != old) onValueChanged.Invoke(value_);
}

float Slider::normalizedValue() const {
  // Equal limits would divide by zero.
  if (maxValue == minValue) return 0;
  return (value_ - minValue) / (maxValue - minValue);
}

void Slider::Lower() {
  if (interactable) SetValue(value_ - StepSize());
}

void Slider::Raise() {
  if (interactable) SetValue(value_ + StepSize());
}

void Slider::UpdateVisuals() {
  float n = normalizedValue();
  if (RectTransform* fill = fillRect.get()) {
    // The anchors carry the value and the offsets are then zeroed, so the fill ends exactly there:
    // 80 of 0 to 100 puts its right anchor at 0.8, whatever the parent's width.
    fill->anchorMin = {0, 0};
    fill->anchorMax = {n, 1};
    fill->SetOffsetMin({0, 0});
    fill->SetOffsetMax({0, 0});
  }
  if (RectTransform* handle = handleRect.get()) {
    handle->anchorMin = {n, 0.5f};
    handle->anchorMax = {n, 0.5f};
    handle->pivot = {0.5f, 0.5f};
    handle->anchoredPosition = {0, 0};
  }
}

RectTransform* Slider::TravelRect() const {
  if (RectTransform* handle = handleRect.get())
    if (SceneObject* parent = handle->sceneObject()->parent())
      if (auto* travel = parent->GetComponent<RectTransform>()) return travel;
  return GetComponent<RectTransform>();
}

void Slider::SetFromPointer(Vector2 screenPoint) {
  RectTransform* rt = TravelRect();
  if (!rt || rt->rect().width <= 0) return;
  // Through the element's own transform, so a scaled or moved slider still
  // follows the finger.
  Vector2 local = rt->InverseTransformPoint(screenPoint);
  // With the rectangle at x 100 and 400 wide, a local x of 300 gives 0.5, or 50 on a 0 to 100
  // slider. Points past either end count as that end.
  float n = (local.x - rt->rect().x) / rt->rect().width;
  n = n < 0 ? 0 : (n > 1 ? 1 : n);
  SetValue(minValue + n * (maxValue - minValue));
}

bool Slider::HandlesPointerEvent(EventTriggerType kind) const {
  switch (kind) {
    case EventTriggerType::PointerDown:
    case EventTriggerType::BeginDrag:
    case EventTriggerType::Drag:
    case EventTriggerType::EndDrag:
      return true;
    default:
      return false;
  }
}

void Slider::OnPointerEvent(EventTriggerType kind, const PointerEventData& data) {
  if (!interactable) return;
  // The end of a drag leaves the value where the last press or move put it.
  if (kind == EventTriggerType::EndDrag) return;
  SetFromPointer(data.position);
}

}  // namespace engine
