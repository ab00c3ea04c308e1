#include "engine/ui/ContentSizeFitter.h"

#include "engine/scene/FieldVisitor.h"

namespace engine {

void ContentSizeFitter::DeclareFields(FieldVisitor& v) {
  Component::DeclareFields(v);
  v.Field("horizontalFit", horizontalFit);
  v.Field("verticalFit", verticalFit);
}

}  // namespace engine
