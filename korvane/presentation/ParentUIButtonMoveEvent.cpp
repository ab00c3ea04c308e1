/*
 * Shifts its own object while a button on it or above it is held. OnCreate hooks the button's
 * event trigger, whose events all end in Press or Release; pressed_ is the state they share, and
 * it makes a repeated event of either kind do nothing.
 */
#include "korvane/presentation/ParentUIButtonMoveEvent.h"

#include "engine/core/Log.h"
#include "engine/scene/FieldVisitor.h"
#include "engine/ui/EventTrigger.h"

namespace Korvane::UI {

void ParentUIButtonMoveEvent::DeclareFields(engine::FieldVisitor& v) {
  Component::DeclareFields(v);
  v.Field("onClickMove", onClickMove);
}

void ParentUIButtonMoveEvent::OnCreate() {
  parentButton_ = GetComponentInParent<engine::Button>();
  if (!parentButton_) {
    engine::Log::Error("ParentUIButtonMoveEvent on '" + sceneObject()->GetPath() +
                       "' has no engine.Button on its object or above it, so it never moves");
    return;
  }
  engine::SceneObject* buttonObject = parentButton_->sceneObject();
  auto* trigger = buttonObject->GetComponent<engine::EventTrigger>();
  if (!trigger) trigger = buttonObject->AddComponent<engine::EventTrigger>();

  // The trigger lives on the button, which may outlive this element.
  engine::Ref<ParentUIButtonMoveEvent> self(this);
  auto down = [self](const engine::PointerEventData& data) {
    if (self) self->OnPointerDown(data);
  };
  auto up = [self](const engine::PointerEventData& data) {
    if (self) self->OnPointerUp(data);
  };
  using Kind = engine::EventTriggerType;
  // Selection counts as a press too. A click that selects the button shifts the element once, and
  // whichever of the four releasing events comes first brings it back.
  trigger->AddListener(Kind::PointerDown, down);
  trigger->AddListener(Kind::PointerClick, up);
  trigger->AddListener(Kind::PointerUp, up);
  trigger->AddListener(Kind::PointerExit, up);
  trigger->AddListener(Kind::Select, down);
  trigger->AddListener(Kind::Deselect, up);
}

// The trigger sits on the button, and Press does not test whether this component is enabled, so a
// press can still arrive after OnDisable. It is undone here.
void ParentUIButtonMoveEvent::OnEnable() {
  if (pressed_) Release();
}

void ParentUIButtonMoveEvent::OnDisable() { Release(); }

void ParentUIButtonMoveEvent::OnPointerDown(const engine::PointerEventData&) { Press(); }

void ParentUIButtonMoveEvent::OnPointerUp(const engine::PointerEventData&) { Release(); }

void ParentUIButtonMoveEvent::Press() {
  if (!parentButton_ || !parentButton_->IsInteractable() || pressed_) return;
  pressed_ = true;
  sceneObject()->localPosition += onClickMove;
}

void ParentUIButtonMoveEvent::Release() {
  // No interactability test: a button disabled while held still lets go.
  if (!pressed_) return;
  pressed_ = false;
  // Subtracting the offset, instead of restoring a saved position, keeps moves made by other code
  // during the press. It needs onClickMove to be the same as when Press added it.
  sceneObject()->localPosition = sceneObject()->localPosition - onClickMove;
}

}  // namespace Korvane::UI
