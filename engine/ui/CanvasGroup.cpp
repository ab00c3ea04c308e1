#include "engine/ui/CanvasGroup.h"

#include "engine/scene/FieldVisitor.h"

namespace engine {

void CanvasGroup::DeclareFields(FieldVisitor& v) {
  Component::DeclareFields(v);
  v.Field("alpha", alpha);
  v.Field("interactable", interactable);
  v.Field("blocksRaycasts", blocksRaycasts);
  v.Field("ignoreParentGroups", ignoreParentGroups);
}

}  // namespace engine
