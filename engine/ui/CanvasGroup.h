#pragma once

#include "engine/scene/Component.h"

namespace engine {

class UIInputRecord;

// Settings for a whole subtree ("engine.CanvasGroup"): alpha multiplies
// everything drawn below (and on) its object; interactable false makes the
// buttons below non-interactable; blocksRaycasts false lets the pointer pass
// through its graphics. ignoreParentGroups stops the enclosing groups' effect.
class CanvasGroup : public Component {
  ENGINE_TYPE(CanvasGroup, "engine.CanvasGroup")

  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;

  void DeclareFields(FieldVisitor& v) override;
  // What the layout reads, for the UI to see a change.
  void RecordInputs(UIInputRecord& record) const;
};

}  // namespace engine
