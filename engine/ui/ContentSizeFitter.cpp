/*
 * Declares the fit mode of each axis for data and records both as integers, so that switching a
 * mode is seen as a change.
 */
#include "engine/ui/ContentSizeFitter.h"

#include "engine/scene/FieldVisitor.h"
#include "engine/ui/UIInputRecord.h"

namespace engine {

void ContentSizeFitter::DeclareFields(FieldVisitor& v) {
  Component::DeclareFields(v);
  v.Field("horizontalFit", horizontalFit);
  v.Field("verticalFit", verticalFit);
}

void ContentSizeFitter::RecordInputs(UIInputRecord& r) const {
  r.Add(int(horizontalFit));
  r.Add(int(verticalFit));
}

}  // namespace engine
