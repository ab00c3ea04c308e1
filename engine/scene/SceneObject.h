#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Vector3.h"
#include "engine/scene/Component.h"

namespace engine {

// A node of the scene tree. It owns its components and its children;
// children keep their order (the sibling index), and new ones go last.
class SceneObject final : public Object {
 public:
  explicit SceneObject(std::string name = "SceneObject");
  ~SceneObject() override;

  std::string_view TypeName() const override { return "SceneObject"; }

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

  // Active state: this object's own flag, and whether it and every ancestor
  // are active (and it is part of the world).
  bool activeSelf() const { return active_; }
  bool activeInHierarchy() const;
  void SetActive(bool active);
  // How many times SetActive(true) was called, also on an object already
  // active: an animator reads "shown again" from it.
  uint64_t showRequests() const { return showRequests_; }

  // Drawing layer of a panel root (from its template); larger draws later.
  int layer = 0;
  Vector3 localPosition;
  Vector3 localScale = Vector3::One();

  // Tree.
  SceneObject* parent() const { return parent_; }
  // Moves this object under a new parent (nullptr: a root), last among the
  // siblings unless an index is given. Enable and disable calls follow when
  // the move changes whether it is active in the hierarchy.
  void SetParent(SceneObject* parent, int siblingIndex = -1);
  int childCount() const { return int(children_.size()); }
  SceneObject* GetChild(int index) const;
  std::vector<SceneObject*> children() const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsLastSibling();
  void SetAsFirstSibling();
  // As SetAsLastSibling on each of these children in turn, in one pass over
  // the children (a list that moves all its rows stays linear). Objects
  // that are not children of this one are left where they are.
  void MoveChildrenLast(const std::vector<SceneObject*>& children);
  // "Root/Child/Grandchild".
  std::string GetPath() const;
  // A descendant by relative path ("Card/closeButton", "Row[2]/label"; [i] is
  // the i-th of same-named siblings, from 0); nullptr when there is none.
  SceneObject* Find(std::string_view path) const;
  bool IsChildOf(const SceneObject* ancestor) const;
  // Keeps this root object across scene loads.
  void DontDestroyOnLoad();
  bool survivesSceneLoad() const { return survives_; }

  // Components.
  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = component.get();
    AddComponent(std::unique_ptr<Component>(std::move(component)));
    return raw;
  }
  Component* AddComponent(std::unique_ptr<Component> component);
  // Moves one of this object's components to another live object, keeping
  // its identity and its state; enable and disable calls follow when the
  // move changes whether it is active. False when it is not one of ours.
  bool MoveComponentTo(Component* component, SceneObject* target);
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // Lookups match a class and its subclasses and skip destroyed objects.
  // On ancestors the active state is ignored; on descendants (this object
  // included, depth-first) only active ones count unless includeInactive.
  template <class T> T* GetComponent() const;
  template <class T> std::vector<T*> GetComponents() const;
  template <class T> T* GetComponentInParent() const;
  template <class T> std::vector<T*> GetComponentsInParent() const;
  template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

  // Visits this object and its descendants depth-first; with activeOnly,
  // skips inactive subtrees (activity relative to this object).
  template <class F>
  void ForEachInTree(F&& visit, bool activeOnly = false) const;

 private:
  friend class World;
  friend class InstanceBuilder;

  std::string name_;
  bool active_ = true;
  bool survives_ = false;
  uint64_t showRequests_ = 0;
  bool inWorld_ = false;  // set on world roots: a detached tree is never active
  SceneObject* parent_ = nullptr;
  std::vector<std::unique_ptr<SceneObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
};

template <class F>
void SceneObject::ForEachInTree(F&& visit, bool activeOnly) const {
  if (IsDestroyed() || (activeOnly && !active_)) return;
  visit(const_cast<SceneObject*>(this));
  for (size_t i = 0; i < children_.size(); ++i) children_[i]->ForEachInTree(visit, activeOnly);
}

template <class T>
T* SceneObject::GetComponent() const {
  if (IsDestroyed()) return nullptr;
  for (auto& c : components_)
    if (!c->IsDestroyed())
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
  return nullptr;
}

template <class T>
std::vector<T*> SceneObject::GetComponents() const {
  std::vector<T*> out;
  if (IsDestroyed()) return out;
  for (auto& c : components_)
    if (!c->IsDestroyed())
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  return out;
}

template <class T>
T* SceneObject::GetComponentInParent() const {
  for (const SceneObject* o = this; o; o = o->parent_)
    if (T* t = o->GetComponent<T>()) return t;
  return nullptr;
}

template <class T>
std::vector<T*> SceneObject::GetComponentsInParent() const {
  std::vector<T*> out;
  for (const SceneObject* o = this; o; o = o->parent_)
    for (T* t : o->GetComponents<T>()) out.push_back(t);
  return out;
}

template <class T>
T* SceneObject::GetComponentInChildren(bool includeInactive) const {
  T* found = nullptr;
  ForEachInTree(
      [&](SceneObject* o) {
        if (!found) found = o->GetComponent<T>();
      },
      !includeInactive);
  return found;
}

template <class T>
std::vector<T*> SceneObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  ForEachInTree(
      [&](SceneObject* o) {
        for (T* t : o->GetComponents<T>()) out.push_back(t);
      },
      !includeInactive);
  return out;
}

template <class T> T* Component::GetComponent() const { return object_->GetComponent<T>(); }
template <class T> std::vector<T*> Component::GetComponents() const { return object_->GetComponents<T>(); }
template <class T> T* Component::GetComponentInParent() const { return object_->GetComponentInParent<T>(); }
template <class T> T* Component::GetComponentInChildren(bool includeInactive) const {
  return object_->GetComponentInChildren<T>(includeInactive);
}
template <class T> std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
  return object_->GetComponentsInChildren<T>(includeInactive);
}

}  // namespace engine
