/*
 * Loads and saves the group's four settings and records the same four for change detection, so a
 * new setting that affects layout belongs in both methods.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/scene/FieldVisitor.h"
#include "engine/ui/UIInputRecord.h"

namespace engine {

void CanvasGroup::DeclareFields(FieldVisitor& v) {
  Component::DeclareFields(v);
  v.Field("alpha", alpha);
  v.Field("interactable", interactable);
  v.Field("blocksRaycasts", blocksRaycasts);
  v.Field("ignoreParentGroups", ignoreParentGroups);
}

void CanvasGroup::RecordInputs(UIInputRecord& r) const {
  r.Add(alpha);
  r.Add(interactable);
  r.Add(blocksRaycasts);
  r.Add(ignoreParentGroups);
}

}  // namespace engine
