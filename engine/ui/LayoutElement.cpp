/*
 * Lists the same seven settings twice, by name for the field visitor and by value for the UI's
 * change check; a setting missing from the second list could change without the UI seeing it.
 */
#include "engine/ui/LayoutElement.h"

#include "engine/scene/FieldVisitor.h"
#include "engine/ui/UIInputRecord.h"

namespace engine {

void LayoutElement::DeclareFields(FieldVisitor& v) {
  Component::DeclareFields(v);
  v.Field("ignoreLayout", ignoreLayout);
  v.Field("preferredWidth", preferredWidth);
  v.Field("preferredHeight", preferredHeight);
  v.Field("flexibleWidth", flexibleWidth);
  v.Field("flexibleHeight", flexibleHeight);
  v.Field("minWidth", minWidth);
  v.Field("minHeight", minHeight);
}

void LayoutElement::RecordInputs(UIInputRecord& r) const {
  r.Add(ignoreLayout);
  r.Add(preferredWidth);
  r.Add(preferredHeight);
  r.Add(flexibleWidth);
  r.Add(flexibleHeight);
  r.Add(minWidth);
  r.Add(minHeight);
}

}  // namespace engine
