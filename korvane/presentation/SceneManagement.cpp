#include "korvane/presentation/SceneManagement.h"

#include <fmt/format.h>

#include "engine/app/SceneCalls.h"
#include "engine/core/Log.h"
#include "engine/scene/FieldVisitor.h"

void SceneManagement::SceneToLoad::DeclareFields(engine::FieldVisitor& v) {
  v.Field("sceneName", sceneName);
  v.Field("immediateLoadAsync", immediateLoadAsync);
}

void SceneManagement::DeclareFields(engine::FieldVisitor& v) {
  Component::DeclareFields(v);
  v.Field("sceneList", sceneList);
}

void SceneManagement::InitializeManager() {
  // No handles are kept and nothing waits: each load completes on a later
  // frame by itself.
  for (size_t i = 0; i < sceneList.size(); ++i) {
    const SceneToLoad& entry = sceneList[i];
    if (!entry.immediateLoadAsync) continue;
    // The engine has already written why a load cannot start.
    if (!engine::LoadSceneAsync(entry.sceneName))
      engine::Log::Error(fmt::format("SceneManagement on '{0}': sceneList[{1}] '{2}' was not loaded",
                                     sceneObject()->GetPath(), i, entry.sceneName));
  }
}
