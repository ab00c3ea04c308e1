#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "engine/app/SceneCalls.h"
#include "engine/core/ClassState.h"
#include "engine/core/Log.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "korvane/core/ConsoleDebugger.h"

namespace Korvane {

// Base of a component of which exactly one should exist. The first request
// for Instance finds the one in the loaded scenes, or makes one on a new
// object that survives scene loads. Once any T has been destroyed no
// instance is handed out or made again for the rest of the run: during
// shutdown a late request would otherwise bring a fresh one back to life.
//
//   class Jukebox : public Korvane::Singleton<Jukebox> { ENGINE_TYPE(Jukebox, "Korvane.Jukebox") ... };
//
// The messages go straight to the host log, release builds included.
template <class T>
class Singleton : public engine::Component {
 public:
  static T* Instance() {
    State& state = GetState();
    // A destroyed instance reads as none at once, but its OnDestroy comes
    // only at the end of the frame; it has been destroyed all the same.
    if (state.handedOut && !state.instance) state.applicationIsQuitting = true;
    if (state.applicationIsQuitting) {
      engine::Log::Warning("[Singleton] Instance '" + FullName() +
                           "' already destroyed on application quit. Won't create again - returning null.");
      return nullptr;
    }
    std::lock_guard<std::recursive_mutex> guard(state.lock);
    // Asked again from within the creation under way (the new T's OnCreate,
    // or what that calls): the one being made, not a second.
    if (state.making) return state.making;
    if (!state.instance) {
      std::vector<T*> found = engine::FindObjectsOfType<T>();
      state.instance = found.empty() ? nullptr : found.front();
      if (found.size() > 1) {
        engine::Log::Error(
            "[Singleton] Something went really wrong  - there should never be more than 1 singleton! "
            "Reopenning the scene might fix it.");
      } else if (!state.instance) {
        engine::SceneObject* holder = engine::CreateObject("(singleton) " + FullName());
        auto component = std::make_unique<T>();
        T* made = component.get();
        state.making = made;
        holder->AddComponent(std::unique_ptr<engine::Component>(std::move(component)));
        state.making = nullptr;
        state.instance = made;
        holder->DontDestroyOnLoad();
        engine::Log::Info("[Singleton] An instance of " + FullName() + " is needed in the scene, so '" +
                          ObjectText(*holder) + "' was created with DontDestroyOnLoad.");
      } else {
        engine::Log::Info("[Singleton] Using instance already created: " + state.instance->sceneObject()->name());
      }
    }
    state.handedOut = state.instance.get() != nullptr;
    return state.instance.get();
  }

  // Set by the destruction of any T, the instance or not, quitting or not.
  static bool applicationIsQuitting() { return GetState().applicationIsQuitting; }

  // Subclasses that override this call the base.
  void OnDestroy() override { GetState().applicationIsQuitting = true; }

 protected:
  Singleton() = default;

 private:
  struct State {
    engine::Ref<T> instance;
    // Guards the find-or-create step. The game runs on one thread today;
    // the lock keeps two simultaneous first requests from making two. It is
    // held across the new T's OnCreate, which may ask for the instance
    // again on the same thread.
    std::recursive_mutex lock;
    T* making = nullptr;  // the T whose creation is under way
    bool applicationIsQuitting = false;
    bool handedOut = false;  // instance has been set once
  };
  static State& GetState() { return engine::ClassState<State>(); }
  static std::string FullName() { return std::string(T::StaticTypeName()); }
};

}  // namespace Korvane
