/*
 * Declares a graphic's data fields and records what its displayed colour and pointer hits depend
 * on.
 */
#include "engine/ui/Graphic.h"

#include "engine/scene/FieldVisitor.h"
#include "engine/ui/UIInputRecord.h"

namespace engine {

void Graphic::DeclareFields(FieldVisitor& v) {
  Component::DeclareFields(v);
  v.Field("color", color);
  v.Field("raycastTarget", raycastTarget);
}

void Graphic::RecordInputs(UIInputRecord& r) const {
  r.Add(color);
  // Recorded separately, so set and unset always differ.
  r.Add(stateColor.has_value());
  if (stateColor) r.Add(*stateColor);
  r.Add(raycastTarget);
}

}  // namespace engine
