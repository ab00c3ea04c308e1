#pragma once

// The everyday scene calls, on the running engine.

#include <string>
#include <string_view>
#include <vector>

#include "engine/app/Engine.h"

namespace engine {

inline SceneObject* CreateObject(std::string name, SceneObject* parent = nullptr) {
  return Engine::Current().world().CreateObject(std::move(name), parent);
}
// Deferred to the end of the frame; counts as none at once.
inline void Destroy(Object* object) { Engine::Current().world().Destroy(object); }
inline SceneObject* Instantiate(std::string_view templateName, SceneObject* parent = nullptr) {
  return Engine::Current().Instantiate(templateName, parent);
}
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
  return Engine::Current().world().FindObjectOfType<T>(includeInactive);
}
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
  return Engine::Current().world().FindObjectsOfType<T>(includeInactive);
}
inline bool LoadSceneAsync(std::string_view name) { return Engine::Current().LoadSceneAsync(name); }
inline void Quit() { Engine::Current().RequestQuit(); }

}  // namespace engine
