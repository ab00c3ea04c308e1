/*
 * Builds trees of scene objects from JSON, detached from the world. The builder walks each file
 * depth first, making objects, their components and their children, while steps that need other
 * objects wait in the load context until the tree they refer to exists. Each template file
 * resolves those steps against its own root, and a scene resolves its own against the list of its
 * roots. Problems are added to a list and building goes on where it can, so one pass may report
 * several. A list that has grown by the end discards the whole result, so Instantiate attaches
 * only trees built without an error, and BuildScene hands its roots back unattached.
 */
#include "engine/assets/Instantiator.h"

#include <set>

#include "engine/assets/ResourceStore.h"
#include "engine/core/Json.h"
#include "engine/scene/FieldVisitor.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"

namespace engine {

using Json = engine::Json;

// Builds one batch of detached objects (it may set their flags before they
// join the world, hence a friend of SceneObject and Component).
class InstanceBuilder {
 public:
  InstanceBuilder(ResourceStore& store, std::vector<std::string>* errors) : store_(store), ctx_(&store, errors) {}

  LoadContext& ctx() { return ctx_; }

  // A whole file's object (a template root) with its own reference scope.
  std::unique_ptr<SceneObject> BuildTemplate(std::string_view name) {
    std::string problem;
    const ObjectFile* file = store_.FindTemplate(name, &problem);
    if (!file) {
      // With no file in the context this is the outermost template, so there is no file or object
      // path to put before the message.
      if (ctx_.file.empty()) ctx_.Raw(problem);
      else ctx_.Error(problem);
      return nullptr;
    }
    // Holds the file from here until its tree is done: if A nests B and B nests A, the second
    // insert of A fails and the recursion ends. The erase below lets two siblings use the same
    // template.
    if (!active_.insert(file->file).second) {
      ctx_.Error("template '" + std::string(name) + "' contains itself");
      return nullptr;
    }
    std::string savedFile = ctx_.file, savedPath = ctx_.objectPath;
    auto savedResolver = ctx_.resolvePath;
    // The enclosing file's pending steps are set aside, or ResolveScope would run them here
    // against this template's root.
    auto outerSteps = ctx_.TakeDeferred();
    ctx_.file = file->file;
    auto root = BuildObject(*file->data, "");
    if (root) {
      SceneObject* raw = root.get();
      ctx_.resolvePath = [raw](std::string_view path) -> SceneObject* {
        if (path.empty() || path == ".") return raw;
        return raw->Find(path);
      };
      // References inside this file resolve against its own root.
      ResolveScope();
    }
    ctx_.file = savedFile;
    ctx_.objectPath = savedPath;
    ctx_.TakeDeferred();  // a failed root leaves nothing to resolve
    // Must follow the TakeDeferred above, which would otherwise empty out the enclosing file's
    // steps as well.
    ctx_.RestoreDeferred(std::move(outerSteps));
    ctx_.resolvePath = savedResolver;
    active_.erase(file->file);
    return root;
  }

  std::unique_ptr<SceneObject> BuildObject(const Json& node, const std::string& parentPath) {
    if (!node.is_object()) {
      ctx_.objectPath = parentPath;
      ctx_.Error("an object must be a JSON object");
      return nullptr;
    }
    // Such a node takes its layer, position, components and children from the template; giving
    // those keys beside "template" is an error.
    if (node.contains("template")) return BuildNested(node, parentPath);

    std::string name = node.contains("name") && node["name"].is_string() ? node["name"].get<std::string>() : "";
    // Used in messages: "Play" under "Menu" gives "Menu/Play".
    std::string path = parentPath.empty() ? name : parentPath + "/" + name;
    ctx_.objectPath = path.empty() ? "(unnamed)" : path;
    if (name.empty()) ctx_.Error("an object needs a \"name\"");
    auto object = std::make_unique<SceneObject>(name);
    static const std::set<std::string> known = {"name", "active", "layer", "position", "scale", "components", "children"};
    for (auto& item : node.items())
      if (!known.count(item.key())) ctx_.Error("unknown key '" + item.key() + "'");

    if (node.contains("active")) {
      if (node["active"].is_boolean()) object->active_ = node["active"].get<bool>();
      else ctx_.Error("\"active\" must be true or false");
    }
    if (node.contains("layer")) {
      if (node["layer"].is_number_integer()) object->layer = node["layer"].get<int>();
      else ctx_.Error("\"layer\" must be a whole number");
    }
    ReadVector(node, "position", object->localPosition);
    ReadVector(node, "scale", object->localScale);

    if (node.contains("components")) {
      const Json& list = node["components"];
      if (!list.is_array()) ctx_.Error("\"components\" must be a list");
      else
        for (size_t i = 0; i < list.size(); ++i) {
          ctx_.objectPath = path;
          AddComponent(*object, list[i], i);
        }
    }
    if (node.contains("children")) {
      const Json& list = node["children"];
      if (!list.is_array()) {
        ctx_.objectPath = path;
        ctx_.Error("\"children\" must be a list");
      } else {
        for (auto& childNode : list) {
          auto child = BuildObject(childNode, path);
          if (child) {
            // The parent is a plain back pointer and children_ owns the child. The pointer stays
            // good when the parent's unique_ptr is moved, since the object itself does not move.
            child->parent_ = object.get();
            object->children_.push_back(std::move(child));
          }
        }
      }
    }
    // Building children left the path at a descendant; later messages belong to this object again.
    ctx_.objectPath = path;
    return object;
  }

  // Callers set ctx_.resolvePath first, since the waiting steps look up their paths through it.
  void ResolveScope() { ctx_.RunDeferred(); }

 private:
  std::unique_ptr<SceneObject> BuildNested(const Json& node, const std::string& parentPath) {
    ctx_.objectPath = parentPath.empty() ? "(root)" : parentPath;
    if (!node["template"].is_string()) {
      ctx_.Error("\"template\" must be a template name");
      return nullptr;
    }
    for (auto& item : node.items())
      if (item.key() != "template" && item.key() != "name" && item.key() != "active")
        ctx_.Error("unknown key '" + item.key() + "' on a nested template");
    auto object = BuildTemplate(node["template"].get<std::string>());
    if (!object) return nullptr;
    // The template's own references are resolved by now, relative to its root, so renaming it does
    // not disturb them. References from the enclosing file are resolved later and see the new
    // name.
    if (node.contains("name") && node["name"].is_string()) object->SetName(node["name"].get<std::string>());
    if (node.contains("active") && node["active"].is_boolean()) object->active_ = node["active"].get<bool>();
    return object;
  }

  // An absent key leaves the object's default value in place.
  void ReadVector(const Json& node, const char* key, Vector3& out) {
    if (!node.contains(key)) return;
    ctx_.PushField(key);
    FieldCodec<Vector3>::Read(node[key], out, ctx_);
    ctx_.PopField();
  }

  void AddComponent(SceneObject& object, const Json& entry, size_t index) {
    // Until the type is known, messages can only name the entry by its place, such as
    // "components[2]"; every early return has to pop this again.
    ctx_.PushField("components[" + std::to_string(index) + "]");
    if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string()) {
      ctx_.Error("a component needs \"type\"");
      ctx_.PopField();
      return;
    }
    std::string type = entry["type"].get<std::string>();
    const TypeInfo* info = TypeRegistry::Find(type);
    // A registered type that cannot make a component is refused like an unregistered one.
    if (!info || !info->makeComponent) {
      ctx_.Error("unknown component type '" + type + "'");
      ctx_.PopField();
      return;
    }
    for (auto& item : entry.items())
      if (item.key() != "type" && item.key() != "enabled" && item.key() != "fields")
        ctx_.Error("unknown key '" + item.key() + "'");
    ctx_.PopField();

    Component* component = object.AddComponent(info->makeComponent());
    if (entry.contains("enabled")) {
      if (entry["enabled"].is_boolean()) component->enabled_ = entry["enabled"].get<bool>();
      else ctx_.Error("\"enabled\" must be true or false");
    }
    if (entry.contains("fields")) {
      // Field errors name the component's type: "path: Type.field: problem".
      ctx_.PushField(type);
      FieldVisitor visitor(entry["fields"], ctx_);
      if (!entry["fields"].is_object()) ctx_.Error("\"fields\" must be an object");
      else {
        component->DeclareFields(visitor);
        // Has to come after DeclareFields: only then is it known which keys the component claims.
        visitor.ReportUnknown();
      }
      ctx_.PopField();
    }
  }

  ResourceStore& store_;
  LoadContext ctx_;
  // The template files being built at this moment, by file rather than by the name asked for.
  std::set<std::string> active_;
};

// Returns null and attaches nothing on any error. Without an error list the messages go to a local
// one and are lost.
SceneObject* Instantiator::Instantiate(ResourceStore& store, std::string_view templateName, SceneObject* parent,
                                       std::vector<std::string>* errors) {
  std::vector<std::string> local;
  if (!errors) errors = &local;
  // Only growth counts as failure, so a list that already holds 3 messages from earlier work does
  // not fail this build.
  size_t before = errors->size();
  InstanceBuilder builder(store, errors);
  auto root = builder.BuildTemplate(templateName);
  if (!root || errors->size() != before) return nullptr;
  SceneObject* raw = root.get();
  std::vector<std::unique_ptr<SceneObject>> batch;
  batch.push_back(std::move(root));
  World::Current().AttachBatch(std::move(batch), parent);
  return raw;
}

// Unlike Instantiate, this needs a non-null error list. An empty result is also what a scene with
// no roots gives, so the list tells failure apart.
std::vector<std::unique_ptr<SceneObject>> Instantiator::BuildScene(ResourceStore& store, const ObjectFile& scene,
                                                                   std::vector<std::string>* errors) {
  std::vector<std::unique_ptr<SceneObject>> roots;
  size_t before = errors->size();
  InstanceBuilder builder(store, errors);
  LoadContext& ctx = builder.ctx();
  ctx.file = scene.file;
  const auto& data = *scene.data;
  if (!data.is_object() || !data.contains("roots") || !data["roots"].is_array()) {
    ctx.Error("a scene needs \"roots\": [...]");
    return {};
  }
  for (auto& item : data.items())
    if (item.key() != "roots") ctx.Error("unknown key '" + item.key() + "'");
  for (auto& node : data["roots"]) {
    auto root = builder.BuildObject(node, "");
    if (root) roots.push_back(std::move(root));
  }
  // Gathered after all the roots are built, so that an object under one root can refer to one
  // under another.
  std::vector<SceneObject*> scope;
  for (auto& r : roots) scope.push_back(r.get());
  // "Canvas/Menu/Play" looks for the root "Canvas", then "Menu/Play" below it; "Canvas" alone is
  // the root itself. Of two roots with the same name the first is taken, even if the rest is not
  // found there.
  ctx.resolvePath = [scope](std::string_view path) -> SceneObject* {
    size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    std::string_view rest = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    for (SceneObject* r : scope)
      if (r->name() == first) return rest.empty() ? r : r->Find(rest);
    return nullptr;
  };
  builder.ResolveScope();
  // Checked after resolving, as that can add errors too; the roots built so far are destroyed on
  // return.
  if (errors->size() != before) return {};
  return roots;
}

}  // namespace engine
