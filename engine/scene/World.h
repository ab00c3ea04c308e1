#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/scene/SceneObject.h"

namespace engine {

class Component;
class Engine;
class Instantiator;
class Object;

// The loaded scenes: the live-object table, the root objects, and the
// lifecycle of every component. One world exists per running engine.
//
// What changes ownership or runs the lifecycle (attaching a batch, moving
// roots, registering objects, the frame phases) is for the engine's own
// classes only: objects, components, the instantiator and the main loop.
// Everyone else creates and destroys objects and looks them up.
class World {
 public:
  World() = default;
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // The running engine's world; never nullptr: with no engine running it
  // throws NoEngineError.
  static World& Current();

  // Objects.
  SceneObject* CreateObject(std::string name, SceneObject* parent = nullptr);
  // Deferred: the object counts as none at once and is torn down at the end
  // of the frame (OnDisable, then OnDestroy, for everything below it).
  void Destroy(Object* object);
  Object* FindLive(int id) const;

  std::vector<SceneObject*> roots() const;

  // Lookups anywhere in the loaded scenes, roots in order, depth-first.
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;
  // The first root object with that name.
  SceneObject* FindRoot(std::string_view name) const;

  // Counts the changes of the tree: objects made, moved, reordered,
  // activated or deactivated, destroyed or freed; components added, moved,
  // enabled, disabled or destroyed. While it stays the same, the same live
  // objects stand in the same order with the same flags (what the UI needs
  // to know before it trusts its last layout).
  uint64_t treeRevision() const { return treeRevision_; }

 private:
  friend class Component;
  friend class Engine;
  friend class Instantiator;
  friend class Object;
  friend class SceneObject;

  // The running engine's world, or nullptr when none runs (objects made or
  // torn down outside an engine).
  static World* IfRunning();

  // Attaches a tree built detached (a scene or template batch) and runs the
  // creation step: components in hierarchy order get OnCreate, then OnEnable,
  // when still active in the hierarchy at their turn.
  void AttachBatch(std::vector<std::unique_ptr<SceneObject>> roots, SceneObject* parent);

  // Single-scene mode: marks every root not kept by DontDestroyOnLoad as
  // destroyed (torn down at the end of the frame).
  void DestroySceneRoots();

  // Frame phases, called by the main loop in this order each frame.
  void RunPendingStarts();
  void RunUpdates();
  void RunRoutines();
  void FlushDestroyed();

  int StartRoutine(Component* owner, std::function<bool()> step);
  // A routine still has steps to take (so frames must keep coming).
  bool HasRoutines() const;
  void StopRoutine(int routine);
  void StopRoutinesOf(Component* owner);

  // Ownership and state changes of objects and components.
  void NoteTreeChange() { ++treeRevision_; }
  static void NoteTreeChangeIfRunning() {
    if (World* world = IfRunning()) world->NoteTreeChange();
  }
  int Register(Object* object);
  void Unregister(Object* object);
  void RefreshTree(SceneObject* object);
  void RefreshComponent(Component* component);
  void AddRoot(std::unique_ptr<SceneObject> root, int index = -1);
  std::unique_ptr<SceneObject> TakeRoot(SceneObject* root);
  int RootIndex(const SceneObject* root) const;
  void MoveRoot(SceneObject* root, int index);

  void MarkDestroyed(SceneObject* object);
  void TearDown(SceneObject* object);
  void TearDown(Component* component);
  void SetEnabledState(Component* c, bool on);
  void Compact();

  struct RoutineEntry {
    int id;
    int ownerId;
    uint64_t startFrame;  // the frame in which the first step ran
    std::function<bool()> step;
    bool stopped;
  };

  std::unordered_map<int, Object*> live_;
  std::vector<std::unique_ptr<SceneObject>> roots_;
  std::vector<int> pendingStart_;
  std::vector<Component*> updateList_;
  size_t updateHoles_ = 0;
  std::vector<RoutineEntry> routines_;
  int lastRoutineId_ = 0;
  std::vector<Object*> pendingDestroy_;
  bool tearingDown_ = false;
  uint64_t treeRevision_ = 0;
};

template <class T>
T* World::FindObjectOfType(bool includeInactive) const {
  for (auto& root : roots_)
    if (T* t = root->GetComponentInChildren<T>(includeInactive)) return t;
  return nullptr;
}

template <class T>
std::vector<T*> World::FindObjectsOfType(bool includeInactive) const {
  std::vector<T*> out;
  for (auto& root : roots_)
    for (T* t : root->GetComponentsInChildren<T>(includeInactive)) out.push_back(t);
  return out;
}

}  // namespace engine
