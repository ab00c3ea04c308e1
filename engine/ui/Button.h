#pragma once

#include "engine/core/Color.h"
#include "engine/ui/ButtonRole.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/IPointerHandler.h"
#include "engine/ui/UIEvent.h"

namespace engine {

class UIInputRecord;

// A pressable element ("engine.Button"). A click (press and release over
// it) runs onClick when the button is interactable: its own flag and every
// enclosing CanvasGroup's. In data:
//   "interactable": true,
//   "targetGraphic": {"ref": "..."}   the graphic that shows the state
//                                      (default: the graphic on its own object)
//   "pressedColor": "#C73E5B"         shown while held (unset: no change)
//   "disabledColor": "#B9AFC0"        shown while not interactable (unset: no change)
//   "onClick": [{"call": "...", "target": {"ref": "..."}, "argument": ...}]
//   "role": "Back"                     Back or Close: what the back key presses
//                                      (default None)
// Run-time callbacks: onClick.AddListener(fn) returns an id for
// onClick.RemoveListener; onClick.RemoveAllListeners keeps the data calls.
class Button : public Component, public IPointerHandler {
  ENGINE_TYPE(Button, "engine.Button")

  bool interactable = true;
  Ref<Graphic> targetGraphic;
  Color pressedColor = Color::Clear();
  Color disabledColor = Color::Clear();
  UIEvent<> onClick;
  ButtonRole role = ButtonRole::None;

  void DeclareFields(FieldVisitor& v) override;
  // What its state colour follows, for the UI to see a change.
  void RecordInputs(UIInputRecord& record) const;
  void OnCreate() override;
  void OnDisable() override;

  bool IsInteractable() const;
  // Held down with the pointer over it.
  bool isPressed() const { return held_ && inside_; }
  // What a click does: onClick's snapshot, if interactable.
  void Click();

  bool HandlesPointerEvent(EventTriggerType kind) const override;
  void OnPointerEvent(EventTriggerType kind, const PointerEventData& data) override;

  // Called by the UI each frame so the state colour follows interactability
  // (the UI passes what it already knows of the enclosing groups).
  void RefreshStateColor() { RefreshStateColor(IsInteractable()); }
  void RefreshStateColor(bool interactableNow);

 private:
  bool held_ = false;
  bool inside_ = false;
};

}  // namespace engine
