#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class ResourceStore;
class SceneObject;
struct ObjectFile;

// Builds scene objects from scene and template files:
//   {"name", "active"?, "layer"?, "position"?, "scale"?,
//    "components": [{"type", "enabled"?, "fields"?}], "children": [...]}
// or {"template": "ClientItem", "name"?, "active"?} to nest a template.
// Everything of one file is built detached and checked first; a file with
// errors makes nothing.
class Instantiator {
 public:
  // A template instance under parent (nullptr: a new root), with its
  // creation step done before returning. nullptr when it has errors, which
  // are appended to *errors.
  static SceneObject* Instantiate(ResourceStore& store, std::string_view templateName, SceneObject* parent,
                                  std::vector<std::string>* errors);

  // The roots of a scene file, built and checked but not yet in the world.
  static std::vector<std::unique_ptr<SceneObject>> BuildScene(ResourceStore& store, const ObjectFile& scene,
                                                              std::vector<std::string>* errors);
};

}  // namespace engine
