#pragma once

namespace engine {
class SceneObject;
}

namespace Korvane {

// Operations on scene-object nodes.
class TransformExtension {
 public:
  // Destroys every child of the node once. Destruction is deferred to the
  // end of the frame, so the children still appear under the node until then.
  static void DestroyAllChild(engine::SceneObject* node);
};

}  // namespace Korvane
