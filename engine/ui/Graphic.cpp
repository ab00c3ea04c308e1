#include "engine/ui/Graphic.h"

#include "engine/scene/FieldVisitor.h"

namespace engine {

void Graphic::DeclareFields(FieldVisitor& v) {
  Component::DeclareFields(v);
  v.Field("color", color);
  v.Field("raycastTarget", raycastTarget);
}

}  // namespace engine
