/*
 * Keeps the tree of scene objects, in which a parent owns its children and an object owns its
 * components through unique_ptr, while roots are handed over to the World. A move carries the
 * owning pointer from one list to another, so raw pointers and handles to the moved object stay
 * valid. Changes to the tree are noted with the World, and those that can alter what is active
 * also ask it for a refresh. Lookups climb parent_ or descend through children_.
 */
#include "engine/scene/SceneObject.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <stdexcept>
#include <utility>

#include "engine/core/Log.h"
#include "engine/scene/World.h"

namespace engine {

SceneObject::SceneObject(std::string name) : name_(std::move(name)) {}

SceneObject::~SceneObject() {
  // Components go before the children, in reverse of how they were added.
  while (!components_.empty()) components_.pop_back();
  while (!children_.empty()) children_.pop_back();
}

// True only if this object and all its ancestors are active and the root is in the world. inWorld_
// is read from the root alone, so a tree still outside the world counts as inactive whatever its
// flags say.
bool SceneObject::activeInHierarchy() const {
  for (const SceneObject* o = this;; o = o->parent_) {
    if (!o->active_) return false;
    if (!o->parent_) return o->inWorld_;
  }
}

void SceneObject::SetActive(bool active) {
  // Counted ahead of the early return, so showing an object that is already active still registers
  // as a request.
  if (active && !IsDestroyed()) ++showRequests_;
  if (IsDestroyed() || active_ == active) return;
  active_ = active;
  World::NoteTreeChangeIfRunning();
  World* world = World::IfRunning();
  if (!world) return;
  // Below an inactive parent the subtree stays inactive either way, so there is nothing to
  // refresh.
  if (parent_ ? parent_->activeInHierarchy() : inWorld_) world->RefreshTree(this);
}

SceneObject* SceneObject::GetChild(int index) const {
  if (index < 0 || index >= int(children_.size())) return nullptr;
  return children_[size_t(index)].get();
}

std::vector<SceneObject*> SceneObject::children() const {
  std::vector<SceneObject*> out;
  out.reserve(children_.size());
  for (auto& c : children_) out.push_back(c.get());
  return out;
}

bool SceneObject::IsChildOf(const SceneObject* ancestor) const {
  for (const SceneObject* o = parent_; o; o = o->parent_)
    if (o == ancestor) return true;
  return false;
}

// Moves the object with its whole subtree; a null parent makes it a root. siblingIndex counts
// places after the object has been taken out: with children A, B, C, moving A to 2 under the same
// parent gives B, C, A. A negative or too large index appends.
void SceneObject::SetParent(SceneObject* parent, int siblingIndex) {
  if (IsDestroyed()) return;
  // A cycle would make the walks up parent_ endless and leave the subtree owning itself.
  if (parent == this || (parent && parent->IsChildOf(this)))
    throw std::invalid_argument("cannot move '" + name_ + "' below itself");
  World* world = World::IfRunning();
  std::unique_ptr<SceneObject> self;
  if (parent_) {
    auto& siblings = parent_->children_;
    for (auto it = siblings.begin(); it != siblings.end(); ++it) {
      if (it->get() == this) {
        self = std::move(*it);
        siblings.erase(it);
        break;
      }
    }
  } else if (world && inWorld_) {
    self = world->TakeRoot(this);
  }
  // Thrown before parent_ or inWorld_ is touched, for instance for a parentless object that is not
  // in the world and so has no list to be taken from.
  if (!self) throw std::logic_error("'" + name_ + "' is not part of a tree");
  World::NoteTreeChangeIfRunning();
  parent_ = nullptr;
  inWorld_ = false;
  if (parent) {
    auto& siblings = parent->children_;
    if (siblingIndex < 0 || siblingIndex > int(siblings.size())) siblingIndex = int(siblings.size());
    parent_ = parent;
    siblings.insert(siblings.begin() + siblingIndex, std::move(self));
  } else if (world) {
    world->AddRoot(std::move(self), siblingIndex);
  }
  // Comes last because the active state is worked out from the new parent_.
  if (world) world->RefreshTree(this);
}

int SceneObject::GetSiblingIndex() const {
  if (!parent_) {
    World* world = World::IfRunning();
    return world ? world->RootIndex(this) : 0;
  }
  auto& siblings = parent_->children_;
  for (size_t i = 0; i < siblings.size(); ++i)
    if (siblings[i].get() == this) return int(i);
  return 0;
}

void SceneObject::SetSiblingIndex(int index) {
  if (!parent_) {
    if (World* world = World::IfRunning()) world->MoveRoot(this, index);
    return;
  }
  auto& siblings = parent_->children_;
  int from = GetSiblingIndex();
  if (index < 0) index = 0;
  // The index is the final position, so the last valid one is size - 1, which is also the end of
  // the list once the object is erased. In A, B, C, D, moving A to 2 gives B, C, A, D.
  if (index >= int(siblings.size())) index = int(siblings.size()) - 1;
  if (from == index) return;
  World::NoteTreeChangeIfRunning();
  auto self = std::move(siblings[size_t(from)]);
  siblings.erase(siblings.begin() + from);
  siblings.insert(siblings.begin() + index, std::move(self));
}

void SceneObject::SetAsLastSibling() { SetSiblingIndex(1 << 30); }
void SceneObject::SetAsFirstSibling() { SetSiblingIndex(0); }

// Moves the listed children to the end in list order, while the others keep their order; entries
// that are not children here are ignored. Children A, B, C, D with moved C, A, C become B, D, A,
// C.
void SceneObject::MoveChildrenLast(const std::vector<SceneObject*>& moved) {
  if (moved.empty()) return;
  // Where each lands among the moved ones: its last mention, as moving it
  // last once more would leave it. Sorted by address and searched, so a
  // call allocates a few blocks whatever the number of children.
  std::vector<std::pair<const SceneObject*, size_t>> slot(moved.size());
  for (size_t i = 0; i < moved.size(); ++i) slot[i] = {moved[i], i};
  std::sort(slot.begin(), slot.end());
  std::vector<std::unique_ptr<SceneObject>> tail(moved.size());
  size_t kept = 0;
  bool any = false;
  for (size_t i = 0; i < children_.size(); ++i) {
    const SceneObject* child = children_[i].get();
    // Pairs sort by address and then by index, so this lands just past the child's last mention,
    // and one step back gives its highest index.
    auto found = std::upper_bound(slot.begin(), slot.end(), std::make_pair(child, SIZE_MAX));
    if (found == slot.begin() || (--found)->first != child) {
      if (kept != i) children_[kept] = std::move(children_[i]);
      ++kept;
    } else {
      tail[found->second] = std::move(children_[i]);
      any = true;
    }
  }
  // Drops only slots already moved from, since the kept children were packed to the front.
  children_.resize(kept);
  for (auto& child : tail)
    if (child) children_.push_back(std::move(child));
  if (any) World::NoteTreeChangeIfRunning();
}

// Starts with the root's own name, whereas Find searches below the object it is called on.
std::string SceneObject::GetPath() const {
  std::string path = name_;
  for (const SceneObject* o = parent_; o; o = o->parent_) path = o->name_ + "/" + path;
  return path;
}

// Walks down by name; "Card/Button[1]" is the second child called Button under Card. An empty path
// yields this object, and empty or "." segments are skipped.
SceneObject* SceneObject::Find(std::string_view path) const {
  const SceneObject* current = this;
  while (!path.empty() && current) {
    size_t slash = path.find('/');
    std::string_view segment = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    if (segment.empty() || segment == ".") continue;
    int wanted = 0;
    if (segment.back() == ']') {
      size_t open = segment.rfind('[');
      if (open == std::string_view::npos) return nullptr;
      auto digits = segment.substr(open + 1, segment.size() - open - 2);
      auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), wanted);
      // The brackets must hold a whole number and nothing else, so "Button[]" and "Button[1x]"
      // find nothing.
      if (ec != std::errc() || end != digits.data() + digits.size()) return nullptr;
      segment = segment.substr(0, open);
    }
    const SceneObject* next = nullptr;
    for (auto& child : current->children_) {
      // The count drops only on a matching name: for Button[1] the first match lowers wanted to 0
      // and the second is taken.
      if (child->name_ == segment && wanted-- == 0) {
        next = child.get();
        break;
      }
    }
    current = next;
  }
  return const_cast<SceneObject*>(current);
}

void SceneObject::DontDestroyOnLoad() {
  if (parent_) {
    Log::Warning("DontDestroyOnLoad only works for root objects: " + GetPath());
    return;
  }
  survives_ = true;
}

Component* SceneObject::AddComponent(std::unique_ptr<Component> component) {
  Component* raw = component.get();
  raw->object_ = this;
  components_.push_back(std::move(component));
  World::NoteTreeChangeIfRunning();
  if (World* world = World::IfRunning()) world->RefreshComponent(raw);
  return raw;
}

// Hands the same component instance over, so its identifier and handles to it survive. Returns
// false, with nothing changed, if it is not on this object or either side is null or destroyed.
bool SceneObject::MoveComponentTo(Component* component, SceneObject* target) {
  if (!component || !target || target == this || target->IsDestroyed() || component->IsDestroyed()) return false;
  for (auto it = components_.begin(); it != components_.end(); ++it) {
    if (it->get() != component) continue;
    std::unique_ptr<Component> moving = std::move(*it);
    components_.erase(it);
    component->object_ = target;
    target->components_.push_back(std::move(moving));
    World::NoteTreeChangeIfRunning();
    if (World* world = World::IfRunning()) world->RefreshComponent(component);
    return true;
  }
  return false;
}

}  // namespace engine
