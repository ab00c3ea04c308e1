#pragma once

#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/IPointerHandler.h"

namespace engine {

class RectTransform;

// A horizontal slider ("engine.Slider"): a value between minValue and
// maxValue, chosen by pressing anywhere on the slider (the handle jumps
// there) and dragging along it. The slider's own object takes the pointer,
// so give it a raycast target graphic and leave the children's graphics
// without one. The value follows the finger along the rectangle the handle
// moves in (the handle's parent): a track inset by half the handle's width
// keeps the handle, and every press that reaches it, inside the slider. In
// data:
//   "minValue": 0, "maxValue": 100, "wholeNumbers": true, "value": 80,
//   "step": 10                          what Lower and Raise move by
//                                        (0: a tenth of the range)
//   "fillRect": {"ref": "fill"}         stretched from the left end to the value
//   "handleRect": {"ref": "handle"}     centred on the value
//   "interactable": true
// onValueChanged runs with the new value whenever it changes, while
// dragging included.
class Slider : public Component, public IPointerHandler {
  ENGINE_TYPE(Slider, "engine.Slider")

  float minValue = 0;
  float maxValue = 1;
  bool wholeNumbers = false;
  float step = 0;
  bool interactable = true;
  Ref<RectTransform> fillRect;
  Ref<RectTransform> handleRect;
  Event<float> onValueChanged;

  void DeclareFields(FieldVisitor& v) override;
  void OnCreate() override;

  float value() const { return value_; }
  // Kept within the range (and whole when wholeNumbers); onValueChanged runs
  // when the value changes.
  void SetValue(float value);
  // The same without onValueChanged (showing a stored setting).
  void SetValueWithoutNotify(float value);
  // 0 at minValue, 1 at maxValue.
  float normalizedValue() const;

  // One step down or up: what the text mode offers.
  void Lower();
  void Raise();

  bool HandlesPointerEvent(EventTriggerType kind) const override;
  void OnPointerEvent(EventTriggerType kind, const PointerEventData& data) override;

 private:
  float Clamp(float value) const;
  float StepSize() const;
  // Where the handle moves: its parent's rectangle, or the slider's own.
  RectTransform* TravelRect() const;
  void SetFromPointer(Vector2 screenPoint);
  void UpdateVisuals();

  float value_ = 0;
};

}  // namespace engine
