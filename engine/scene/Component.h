#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Object.h"
#include "engine/scene/Ref.h"
#include "engine/scene/TypeRegistry.h"

namespace engine {

class SceneObject;
class FieldVisitor;

// A behaviour attached to a scene object. The engine calls, in this order:
//   OnCreate   once, when the object is first active in the hierarchy (for a
//              scene load or a template instantiation: after every editor-set
//              field of the batch is filled, in hierarchy order)
//   OnEnable   right after OnCreate, and whenever the component becomes
//              active and enabled again
//   OnStart    once, before the first frame step in which it is active and enabled
//   OnUpdate   each frame while active and enabled
//   OnDisable  whenever it stops being active and enabled (also before OnDestroy)
//   OnDestroy  at the end of the frame in which it was destroyed, if OnCreate ran
// A component disabled in data still gets OnCreate with its object.
class Component : public Object {
 public:
  Component();
  ~Component() override;

  SceneObject* sceneObject() const { return object_; }
  const std::string& name() const;
  // Its type and object path, for messages: "engine.Button on 'UIRoot/ok'".
  std::string Describe() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Active in the hierarchy, enabled and created: it receives calls.
  bool isActiveAndEnabled() const { return enabledState_; }
  bool created() const { return created_; }

  // Editor-set fields: call the base first, then v.Field("name", member).
  virtual void DeclareFields(FieldVisitor& visitor);

  virtual void OnCreate() {}
  virtual void OnEnable() {}
  virtual void OnStart() {}
  // A component that does nothing each frame costs the frame nothing: this
  // default, called once, takes it off the frame's list.
  virtual void OnUpdate() { idleEachFrame_ = true; }
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

  // A per-frame routine: the step runs at once, then once in the routine
  // phase of each later frame until it returns false, or until this
  // component is disabled or destroyed.
  int StartRoutine(std::function<bool()> step);
  void StopRoutine(int routine);
  void StopAllRoutines();

  // Lookups on the component's own object and its relatives.
  template <class T> T* GetComponent() const;
  template <class T> std::vector<T*> GetComponents() const;
  template <class T> T* GetComponentInParent() const;
  template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

 private:
  friend class World;
  friend class InstanceBuilder;
  friend class SceneObject;

  SceneObject* object_ = nullptr;
  bool enabled_ = true;
  bool created_ = false;
  bool enabledState_ = false;  // OnEnable delivered and OnDisable not yet
  bool started_ = false;
  int updateSlot_ = -1;
  bool idleEachFrame_ = false;  // its OnUpdate is the default, which does nothing
};

}  // namespace engine

#include "engine/scene/SceneObject.h"
