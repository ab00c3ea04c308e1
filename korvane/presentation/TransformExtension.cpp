/*
 * Requests destruction of a node's direct children, skipping those already destroyed; a null node
 * is ignored.
 */
#include "korvane/presentation/TransformExtension.h"

#include "engine/app/SceneCalls.h"

namespace Korvane {

void TransformExtension::DestroyAllChild(engine::SceneObject* node) {
  if (!node) return;
  for (engine::SceneObject* child : node->children())
    if (!child->IsDestroyed()) engine::Destroy(child);
}

}  // namespace Korvane
