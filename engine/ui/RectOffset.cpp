/*
 * Binds the four padding sides to their data names through the field visitor.
 */
#include "engine/ui/RectOffset.h"

#include "engine/scene/FieldVisitor.h"

namespace engine {

void RectOffset::DeclareFields(FieldVisitor& v) {
  v.Field("left", left);
  v.Field("right", right);
  v.Field("top", top);
  v.Field("bottom", bottom);
}

}  // namespace engine
