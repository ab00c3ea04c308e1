#pragma once

#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/OrderedMap.h"
#include "engine/scene/Component.h"
#include "korvane/core/IManager.h"
#include "korvane/presentation/UIPanel.h"

namespace engine {
struct TypeInfo;
}

namespace Korvane {

// The screens' manager: makes every panel from its template at start-up,
// hidden under one root that survives scene loads, shows the first, and
// then hands panels out by class. A panel's key is its concrete class's
// registered name, so a panel is found only under its own class.
class UIManager : public engine::Component, public IManager {
  ENGINE_TYPE(UIManager, "Korvane.UIManager")

 public:
  // The registry by panel key, in registration order; emptied at initialisation.
  engine::OrderedMap<std::string, engine::Ref<UIPanel>> uiDictionary;
  // Editor-set: panel template names in load order. The first that yields a
  // panel is the screen shown at start.
  std::vector<std::string> templateNameList;

  void DeclareFields(engine::FieldVisitor& v) override;
  void InitializeManager() override;

  // The panel registered under T's key, or nullptr with a message.
  template <class T>
  T* GetPanel() {
    static_assert(std::is_base_of_v<UIPanel, T>, "panels derive from UIPanel");
    return dynamic_cast<T*>(GetPanel(T::StaticTypeName()));
  }
  // The same for a class known only at run time.
  UIPanel* GetPanel(const engine::TypeInfo& type);
  // Registry lookup; a destroyed panel counts as absent.
  UIPanel* GetPanel(std::string_view key);

  engine::SceneObject* uiRoot() const { return uiRoot_.get(); }

  // A free-standing navigation stack: these only change the stack, never
  // what is shown.
  void StackUIPanel(UIPanel* panel);
  // The top panel (nullptr if it was destroyed since); throws on an empty stack.
  UIPanel* PopUIPanel();
  void ClearStack(UIPanel* panel);
  const std::vector<engine::Ref<UIPanel>>& uiStack() const { return uiStack_; }

 private:
  void LoadPanels(const std::vector<std::string>& templateNames);
  void LoadPanel(const std::string& templateName);
  void ShowFirstPanel();

  engine::Ref<engine::SceneObject> uiRoot_;
  std::vector<engine::Ref<UIPanel>> uiStack_;
};

}  // namespace Korvane
