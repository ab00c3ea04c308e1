#pragma once

#include "engine/core/Vector3.h"
#include "engine/scene/Component.h"
#include "engine/ui/Button.h"
#include "engine/ui/PointerEventData.h"

namespace Korvane::UI {

// Shifts an element of a button (its label, its icon) by onClickMove while
// the button is held, so the button looks pressed. Press and release are
// strictly paired: however the pointer events arrive (a click and an up for
// one press, an exit then an up when dragged off), the element moves once
// and comes back once.
class ParentUIButtonMoveEvent : public engine::Component {
  ENGINE_TYPE(ParentUIButtonMoveEvent, "Korvane.UI.ParentUIButtonMoveEvent")

 public:
  // Editor-set: added to the local position while pressed.
  engine::Vector3 onClickMove;

  void DeclareFields(engine::FieldVisitor& v) override;
  // Finds the nearest button on this object or above and hooks six entries
  // onto that button's event trigger (made when it has none).
  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;

  bool pressed() const { return pressed_; }
  engine::Button* parentButton() const { return parentButton_.get(); }

 private:
  void OnPointerDown(const engine::PointerEventData& data);
  void OnPointerUp(const engine::PointerEventData& data);
  void Press();
  void Release();

  engine::Ref<engine::Button> parentButton_;
  bool pressed_ = false;
};

}  // namespace Korvane::UI
