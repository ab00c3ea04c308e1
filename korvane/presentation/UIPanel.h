#pragma once

#include "engine/scene/Component.h"

namespace Korvane {

class UIManager;

// Base of every screen. A panel is shown exactly when its scene object is
// active. Overrides of ShowPanel and HidePanel call the base first.
class UIPanel : public engine::Component {
  ENGINE_TYPE(UIPanel, "Korvane.UIPanel")

 public:
  // Written by the manager that registers the panel.
  void SetUIManager(UIManager* manager);

  virtual void ShowPanel();
  virtual void HidePanel();

 protected:
  UIPanel() = default;

  // The manager that registered this panel; empty until then (a call
  // through an empty one throws the engine's null reference error).
  const engine::Ref<UIManager>& uiManager() const { return uiManager_; }

 private:
  engine::Ref<UIManager> uiManager_;
};

}  // namespace Korvane
