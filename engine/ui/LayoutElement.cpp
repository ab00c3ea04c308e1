#include "engine/ui/LayoutElement.h"

#include "engine/scene/FieldVisitor.h"

namespace engine {

void LayoutElement::DeclareFields(FieldVisitor& v) {
  Component::DeclareFields(v);
  v.Field("ignoreLayout", ignoreLayout);
  v.Field("preferredWidth", preferredWidth);
  v.Field("preferredHeight", preferredHeight);
  v.Field("flexibleWidth", flexibleWidth);
  v.Field("flexibleHeight", flexibleHeight);
}

}  // namespace engine
