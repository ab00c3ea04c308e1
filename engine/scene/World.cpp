/*
 * Drives the lifecycle of scene objects and their components, from creation to deferred
 * destruction. Trees enter through AttachBatch, whose refresh calls OnCreate and OnEnable;
 * SetEnabledState queues a new component for RunPendingStarts, which gives it a slot in the update
 * list that RunUpdates walks. Destroy only marks and queues; FlushDestroyed later runs the closing
 * handlers and frees the memory. Handlers may change the world in the middle of these loops, so
 * lists are walked by index or moved aside first, and update slots are emptied rather than erased.
 */
#include "engine/scene/World.h"

#include <algorithm>
#include <exception>

#include "engine/core/GuardedCall.h"
#include "engine/core/Log.h"
#include "engine/core/RunningEngine.h"
#include "engine/core/Time.h"

namespace engine {

namespace {
// A lifecycle call or routine step, guarded: a failure names the call, the
// component's type and its object ("OnStart of game.Probe on 'Root/child'").
template <class F>
bool Guarded(const Component* c, const char* call, F&& run) {
  return GuardedCall(std::forward<F>(run), [&] { return std::string(call) + " of " + c->Describe(); });
}
}  // namespace

World::~World() {
  // Tear everything down with the usual OnDisable and OnDestroy calls; a
  // handler that makes new objects gets a few rounds, then they just go.
  for (int round = 0; round < 4 && !roots_.empty(); ++round) {
    for (auto& root : roots_) Destroy(root.get());
    FlushDestroyed();
  }
  // From here on Register adds nothing to the live table and RefreshComponent returns at once, so
  // what is freed below starts no new lifecycle.
  tearingDown_ = true;
  roots_.clear();
  routines_.clear();
}

World& World::Current() { return RunningEngine::Get(&RunningEngine::Services::world, "the world"); }

World* World::IfRunning() {
  RunningEngine::Services* running = RunningEngine::IfRunning();
  return running ? running->world : nullptr;
}

int World::Register(Object* object) {
  if (!tearingDown_) live_[object->GetInstanceID()] = object;
  return object->GetInstanceID();
}

void World::Unregister(Object* object) { live_.erase(object->GetInstanceID()); }

Object* World::FindLive(int id) const {
  auto it = live_.find(id);
  return it == live_.end() ? nullptr : it->second;
}

SceneObject* World::CreateObject(std::string name, SceneObject* parent) {
  auto object = std::make_unique<SceneObject>(std::move(name));
  SceneObject* raw = object.get();
  NoteTreeChange();
  if (parent) {
    raw->parent_ = parent;
    parent->children_.push_back(std::move(object));
  } else {
    AddRoot(std::move(object));
  }
  return raw;
}

std::vector<SceneObject*> World::roots() const {
  std::vector<SceneObject*> out;
  out.reserve(roots_.size());
  for (auto& r : roots_) out.push_back(r.get());
  return out;
}

SceneObject* World::FindRoot(std::string_view name) const {
  for (auto& r : roots_)
    if (!r->IsDestroyed() && r->name() == name) return r.get();
  return nullptr;
}

void World::AddRoot(std::unique_ptr<SceneObject> root, int index) {
  NoteTreeChange();
  root->parent_ = nullptr;
  root->inWorld_ = true;
  // A negative or too large index means last: with three roots, -1 and 7 both become 3.
  if (index < 0 || index > int(roots_.size())) index = int(roots_.size());
  roots_.insert(roots_.begin() + index, std::move(root));
}

// Hands the ownership to the caller, so dropping the result frees the whole tree; nullptr when the
// object is not a root.
std::unique_ptr<SceneObject> World::TakeRoot(SceneObject* root) {
  for (auto it = roots_.begin(); it != roots_.end(); ++it) {
    if (it->get() == root) {
      NoteTreeChange();
      auto out = std::move(*it);
      roots_.erase(it);
      out->inWorld_ = false;
      return out;
    }
  }
  return nullptr;
}

int World::RootIndex(const SceneObject* root) const {
  for (size_t i = 0; i < roots_.size(); ++i)
    if (roots_[i].get() == root) return int(i);
  return 0;
}

// The index counts places after the root was taken out: with roots A, B, C, moving A to 1 gives B,
// A, C. A negative index means first here, while in AddRoot it means last.
void World::MoveRoot(SceneObject* root, int index) {
  auto owned = TakeRoot(root);
  if (!owned) return;
  if (index >= int(roots_.size())) index = int(roots_.size());
  AddRoot(std::move(owned), std::max(index, 0));
}

void World::AttachBatch(std::vector<std::unique_ptr<SceneObject>> batch, SceneObject* parent) {
  std::vector<SceneObject*> attached;
  NoteTreeChange();
  for (auto& root : batch) {
    attached.push_back(root.get());
    if (parent) {
      root->parent_ = parent;
      parent->children_.push_back(std::move(root));
    } else {
      AddRoot(std::move(root));
    }
  }
  // Handlers run only after the whole batch is attached, so an OnCreate can reach the other trees.
  // The raw pointers stay valid when a handler destroys one of them, because Destroy frees nothing
  // before the flush.
  for (SceneObject* root : attached)
    if (!root->IsDestroyed()) RefreshTree(root);
}

void World::RefreshTree(SceneObject* object) {
  if (object->IsDestroyed()) return;
  // Indices, not iterators: a handler may add components or children.
  for (size_t i = 0; i < object->components_.size(); ++i) RefreshComponent(object->components_[i].get());
  for (size_t i = 0; i < object->children_.size(); ++i) {
    SceneObject* child = object->children_[i].get();
    if (child->active_) RefreshTree(child);
  }
}

// Brings a component to the state its flags and its place in the tree ask for. OnCreate runs once,
// the first time its object is found active, even when the component itself is disabled; OnEnable
// or OnDisable follows only when the state changes.
void World::RefreshComponent(Component* c) {
  if (c->IsDestroyed() || tearingDown_) return;
  SceneObject* object = c->object_;
  if (!object || !object->activeInHierarchy()) {
    SetEnabledState(c, false);
    return;
  }
  if (!c->created_) {
    c->created_ = true;  // an OnCreate that throws still counts as done
    Guarded(c, "OnCreate", [&] { c->OnCreate(); });
    // OnCreate may have destroyed the component or deactivated its object; OnEnable must not
    // follow then.
    if (c->IsDestroyed() || !object->activeInHierarchy()) return;
  }
  SetEnabledState(c, c->enabled_);
}

void World::SetEnabledState(Component* c, bool on) {
  if (c->enabledState_ == on) return;
  // Changed before the handler runs, so a refresh caused by the handler finds the state already
  // set and does not call it again.
  c->enabledState_ = on;
  if (on) {
    if (!c->started_) {
      // Queued by id, not by pointer: a component destroyed before its start is simply not found.
      pendingStart_.push_back(c->GetInstanceID());
    } else if (c->updateSlot_ < 0 && !c->idleEachFrame_) {
      // A component enabled again after its start goes to the end of the list, so its place in the
      // update order may change.
      c->updateSlot_ = int(updateList_.size());
      updateList_.push_back(c);
    }
    Guarded(c, "OnEnable", [&] { c->OnEnable(); });
  } else {
    if (c->updateSlot_ >= 0) {
      // Emptied, not erased: RunUpdates may be walking the list, and the other components remember
      // their own index in it.
      updateList_[size_t(c->updateSlot_)] = nullptr;
      c->updateSlot_ = -1;
      ++updateHoles_;
    }
    // Routines end here for good; enabling the component again does not resume them.
    StopRoutinesOf(c);
    Guarded(c, "OnDisable", [&] { c->OnDisable(); });
  }
}

void World::RunPendingStarts() {
  while (!pendingStart_.empty()) {
    // The list is taken aside because OnStart may enable more components. Those are queued anew,
    // and the outer loop starts them in this same phase.
    auto pending = std::move(pendingStart_);
    pendingStart_.clear();
    for (int id : pending) {
      auto* c = dynamic_cast<Component*>(FindLive(id));
      if (!c || c->started_ || !c->enabledState_) continue;  // re-queued when enabled again
      // Set before the call, so a failing OnStart is not tried again, and an id queued twice
      // (disabled and enabled before its start) runs once.
      c->started_ = true;
      Guarded(c, "OnStart", [&] { c->OnStart(); });
      // OnStart may have disabled or destroyed its component, and one switched off and on inside
      // OnStart already has its slot.
      if (c->enabledState_ && !c->IsDestroyed() && c->updateSlot_ < 0 && !c->idleEachFrame_) {
        c->updateSlot_ = int(updateList_.size());
        updateList_.push_back(c);
      }
    }
  }
}

void World::RunUpdates() {
  // Fixed before the loop: a component that gets its slot during an update has its first OnUpdate
  // in the next frame.
  size_t count = updateList_.size();
  for (size_t i = 0; i < count; ++i) {
    Component* c = updateList_[i];
    if (!c || c->IsDestroyed() || !c->enabledState_) continue;
    Guarded(c, "OnUpdate", [&] { c->OnUpdate(); });
    // A component that became idle gives up its slot, but only if it is still this one: switched
    // off and on during its update, it has moved to a new slot.
    if (c->idleEachFrame_ && c->updateSlot_ == int(i)) {
      updateList_[i] = nullptr;
      c->updateSlot_ = -1;
      ++updateHoles_;
    }
  }
}

// The first step runs right here, inside the caller, and only a routine that wants more is stored.
// A routine that ended at once still gets an id; 0 means it could not start.
int World::StartRoutine(Component* owner, std::function<bool()> step) {
  if (!owner || owner->IsDestroyed() || !owner->enabledState_) {
    Log::Warning("A routine cannot start on an inactive or disabled component: " +
                 (owner ? std::string(owner->TypeName()) : std::string("none")));
    return 0;
  }
  int id = ++lastRoutineId_;
  bool more = false;
  if (!Guarded(owner, "a routine", [&] { more = step(); })) more = false;
  // The first step may have disabled or destroyed its owner, and StopRoutinesOf could not reach a
  // routine that was not yet in the list.
  if (more && !owner->IsDestroyed() && owner->enabledState_)
    routines_.push_back({id, owner->GetInstanceID(), Time::frameCount(), std::move(step), false});
  return id;
}

// Only marks the entry, since RunRoutines may be walking the list; that method erases marked
// entries when its loop is over.
void World::StopRoutine(int routine) {
  for (auto& r : routines_)
    if (r.id == routine) r.stopped = true;
}

void World::StopRoutinesOf(Component* owner) {
  for (auto& r : routines_)
    if (r.ownerId == owner->GetInstanceID()) r.stopped = true;
}

bool World::HasRoutines() const {
  return std::any_of(routines_.begin(), routines_.end(), [](const RoutineEntry& r) { return !r.stopped; });
}

void World::RunRoutines() {
  // One step per frame: a routine took its first step when it started, so
  // one started during this frame (an input handler, OnStart, OnUpdate, or
  // a step of this very phase) waits for the next frame's phase.
  const uint64_t frame = Time::frameCount();
  size_t count = routines_.size();
  for (size_t i = 0; i < count; ++i) {
    if (routines_[i].stopped || routines_[i].startFrame == frame) continue;
    auto* owner = dynamic_cast<Component*>(FindLive(routines_[i].ownerId));
    if (!owner || !owner->enabledState_) {
      routines_[i].stopped = true;
      continue;
    }
    // The step may start or stop routines, so the list can grow under us:
    // hold the step outside it while it runs.
    auto step = std::move(routines_[i].step);
    bool more = false;
    if (!Guarded(owner, "a routine", [&] { more = step(); })) more = false;
    // A step that stopped its own routine keeps the mark even when it returned true, and is erased
    // below.
    if (!more) routines_[i].stopped = true;
    else routines_[i].step = std::move(step);
  }
  routines_.erase(std::remove_if(routines_.begin(), routines_.end(), [](auto& r) { return r.stopped; }),
                  routines_.end());
}

// Lookups by id stop finding the whole subtree at once, while its handlers and its memory wait for
// the flush.
void World::MarkDestroyed(SceneObject* object) {
  object->destroyed_ = true;
  live_.erase(object->GetInstanceID());
  for (auto& c : object->components_) {
    c->destroyed_ = true;
    live_.erase(c->GetInstanceID());
  }
  for (auto& child : object->children_) MarkDestroyed(child.get());
}

void World::Destroy(Object* object) {
  if (!object || object->IsDestroyed()) return;
  NoteTreeChange();
  if (auto* so = dynamic_cast<SceneObject*>(object)) {
    MarkDestroyed(so);
    // Anything already waiting below it goes with it.
    pendingDestroy_.erase(std::remove_if(pendingDestroy_.begin(), pendingDestroy_.end(),
                                         [&](Object* p) {
                                           // An entry below this object would be freed along with
                                           // it and leave a dangling pointer in the list.
                                           if (auto* o = dynamic_cast<SceneObject*>(p)) return o->IsChildOf(so);
                                           auto* c = static_cast<Component*>(p);
                                           return c->object_ == so || c->object_->IsChildOf(so);
                                         }),
                          pendingDestroy_.end());
    pendingDestroy_.push_back(so);
  } else if (auto* c = dynamic_cast<Component*>(object)) {
    c->destroyed_ = true;
    live_.erase(c->GetInstanceID());
    pendingDestroy_.push_back(c);
  }
}

void World::DestroySceneRoots() {
  for (auto& root : roots_)
    if (!root->survives_) Destroy(root.get());
}

void World::TearDown(Component* c) {
  if (c->enabledState_) {
    c->enabledState_ = false;
    if (c->updateSlot_ >= 0) {
      updateList_[size_t(c->updateSlot_)] = nullptr;
      c->updateSlot_ = -1;
      ++updateHoles_;
    }
    StopRoutinesOf(c);
    Guarded(c, "OnDisable", [&] { c->OnDisable(); });
  }
  // A component that never had its OnCreate gets no OnDestroy either.
  if (c->created_) Guarded(c, "OnDestroy", [&] { c->OnDestroy(); });
}

void World::TearDown(SceneObject* object) {
  // An object's own components go before its children, and nothing is freed until the whole
  // subtree has had its calls.
  for (size_t i = 0; i < object->components_.size(); ++i) TearDown(object->components_[i].get());
  for (size_t i = 0; i < object->children_.size(); ++i) TearDown(object->children_[i].get());
}

void World::FlushDestroyed() {
  while (!pendingDestroy_.empty()) {
    NoteTreeChange();
    // Handlers may destroy more objects; these land in the emptied list and are handled by the
    // next round of this same flush.
    auto batch = std::move(pendingDestroy_);
    pendingDestroy_.clear();
    for (Object* p : batch) {
      if (auto* so = dynamic_cast<SceneObject*>(p)) {
        TearDown(so);
        if (so->parent_) {
          auto& siblings = so->parent_->children_;
          for (auto it = siblings.begin(); it != siblings.end(); ++it) {
            if (it->get() == so) {
              siblings.erase(it);  // frees the whole subtree
              break;
            }
          }
        } else {
          TakeRoot(so);  // the returned owner frees it here
        }
      } else {
        auto* c = static_cast<Component*>(p);
        TearDown(c);
        auto& list = c->object_->components_;
        for (auto it = list.begin(); it != list.end(); ++it) {
          if (it->get() == c) {
            list.erase(it);
            break;
          }
        }
      }
    }
  }
  Compact();
}

void World::Compact() {
  // Compacts once the holes reach a quarter of the list plus four: with 100 slots that is 29
  // holes, as 29 * 4 = 116. Below that, RunUpdates just skips them.
  if (updateHoles_ * 4 < updateList_.size() + 16) return;
  size_t out = 0;
  for (Component* c : updateList_) {
    if (!c) continue;
    // Each survivor learns its new index, and the update order stays as it was.
    c->updateSlot_ = int(out);
    updateList_[out++] = c;
  }
  updateList_.resize(out);
  updateHoles_ = 0;
}

}  // namespace engine
