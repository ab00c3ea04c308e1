/*
 * Turns pointer events into a held/inside state, a click and a colour on the target graphic.
 * OnPointerEvent updates the two flags or calls Click, then refreshes the colour. Interactability
 * is worked out from the enclosing groups on each query, not cached.
 */
#include "engine/ui/Button.h"

#include "engine/scene/FieldVisitor.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UIInputRecord.h"

namespace engine {

void Button::DeclareFields(FieldVisitor& v) {
  Component::DeclareFields(v);
  v.Field("interactable", interactable);
  v.Field("targetGraphic", targetGraphic);
  v.Field("pressedColor", pressedColor);
  v.Field("disabledColor", disabledColor);
  v.Field("onClick", onClick);
  v.Field("role", role);
}

void Button::OnCreate() {
  // A reference set in data wins over the graphic on the button's own object.
  if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

void Button::OnDisable() {
  // Forgets the press, so a button disabled while held does not come back pressed.
  held_ = inside_ = false;
  if (Graphic* g = targetGraphic.get()) g->stateColor.reset();
}

bool Button::IsInteractable() const {
  if (!interactable) return false;
  // Walks from the button's own object to the root. Disabled groups are passed over, and a group's
  // own interactable flag counts before its ignoreParentGroups ends the walk.
  for (const SceneObject* o = sceneObject(); o; o = o->parent()) {
    for (CanvasGroup* group : o->GetComponents<CanvasGroup>()) {
      if (!group->enabled()) continue;
      if (!group->interactable) return false;
      if (group->ignoreParentGroups) return true;
    }
  }
  return true;
}

void Button::Click() {
  if (IsInteractable()) onClick.Invoke(sceneObject());
}

bool Button::HandlesPointerEvent(EventTriggerType kind) const {
  switch (kind) {
    case EventTriggerType::PointerDown:
    case EventTriggerType::PointerUp:
    case EventTriggerType::PointerClick:
    case EventTriggerType::PointerEnter:
    case EventTriggerType::PointerExit:
    case EventTriggerType::Select:
    case EventTriggerType::Deselect:
      return true;
    default:
      return false;
  }
}

void Button::OnPointerEvent(EventTriggerType kind, const PointerEventData&) {
  switch (kind) {
    case EventTriggerType::PointerDown:
      // A press on a non-interactable button is not recorded. Leaving clears only inside_, so
      // sliding back while held shows the pressed colour again.
      if (IsInteractable()) held_ = inside_ = true;
      break;
    case EventTriggerType::PointerUp:
      held_ = false;
      break;
    case EventTriggerType::PointerEnter:
      inside_ = true;
      break;
    case EventTriggerType::PointerExit:
      inside_ = false;
      break;
    case EventTriggerType::PointerClick:
      Click();
      break;
    default:
      break;
  }
  RefreshStateColor();
}

void Button::RefreshStateColor(bool interactableNow) {
  Graphic* g = targetGraphic.get();
  if (!g) return;
  // Alpha 0 means the colour is unset, so the graphic keeps its own.
  if (!interactableNow && disabledColor.a > 0) g->stateColor = disabledColor;
  else if (interactableNow && isPressed() && pressedColor.a > 0) g->stateColor = pressedColor;
  else g->stateColor.reset();
}

void Button::RecordInputs(UIInputRecord& r) const {
  r.Add(interactable);
  r.Add(targetGraphic.id());
  r.Add(pressedColor);
  r.Add(disabledColor);
  r.Add(isPressed());
}

}  // namespace engine
