#pragma once

#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "korvane/core/IManager.h"

// Starts the background loads of the scenes flagged in its list, once, when
// the registry initialises it. A load replaces the scenes before it; only
// objects kept across loads (the panel root, the registry) remain.
class SceneManagement : public engine::Component, public Korvane::IManager {
  ENGINE_TYPE(SceneManagement, "SceneManagement")

 public:
  struct SceneToLoad {
    std::string sceneName;
    bool immediateLoadAsync = false;

    void DeclareFields(engine::FieldVisitor& v);
  };

  // Editor-set.
  std::vector<SceneToLoad> sceneList;

  void DeclareFields(engine::FieldVisitor& v) override;
  void InitializeManager() override;
};
