/*
 * Builds the game's screens from a list of templates and looks them up afterwards by class name.
 * Initialisation creates the root first, because each panel is instantiated under it, then
 * registers the panels, and last activates the first one registered. Lookups read that registry,
 * while the navigation stack is separate state that neither loading nor lookup touches.
 */
#include "korvane/presentation/UIManager.h"

#include <stdexcept>

#include <fmt/format.h>

#include "engine/app/SceneCalls.h"
#include "engine/core/Log.h"
#include "engine/scene/FieldVisitor.h"
#include "engine/scene/TypeRegistry.h"
#include "korvane/core/ConsoleDebugger.h"

namespace Korvane {

void UIManager::DeclareFields(engine::FieldVisitor& v) {
  Component::DeclareFields(v);
  v.Field("uiDictionary", uiDictionary);
  v.Field("templateNameList", templateNameList);
}

void UIManager::InitializeManager() {
  // The dictionary is a declared field, so data can fill it; an entry left here would come first
  // in ShowFirstPanel and block its key in LoadPanel.
  uiDictionary.clear();
  engine::SceneObject* root = engine::CreateObject("UIRoot");
  root->DontDestroyOnLoad();
  uiRoot_ = root;
  LoadPanels(templateNameList);
  ShowFirstPanel();
}

// A name that fails does not end the loop, so one start reports the problems of the whole list.
void UIManager::LoadPanels(const std::vector<std::string>& templateNames) {
  for (size_t i = 0; i < templateNames.size(); ++i) LoadPanel(templateNames[i]);
}

void UIManager::LoadPanel(const std::string& templateName) {
  // A screen that cannot be made leaves the game unplayable: the runner
  // stops the start with these.
  engine::Engine* engine = &engine::Engine::Current();
  std::string problem;
  if (!engine->resources().FindTemplate(templateName, &problem)) {
    engine->ReportUnplayable(fmt::format("UIManager: templateNameList names '{0}', but {1}; no panel made for it",
                                         templateName, problem));
    return;
  }
  ConsoleDebugger::LogFormat("Loading {0}", templateName);
  std::vector<std::string> errors;
  engine::SceneObject* instance = engine->Instantiate(templateName, uiRoot_.get(), &errors);
  if (!instance) {
    for (std::string& error : errors) engine->ReportUnplayable(std::move(error));
    engine->ReportUnplayable(
        fmt::format("UIManager: panel template '{0}' could not be made; no panel made for it", templateName));
    return;
  }
  instance->SetName(templateName);
  // Hidden before the checks below, so an instance they turn away is not left showing.
  instance->SetActive(false);

  UIPanel* panel = instance->GetComponent<UIPanel>();
  if (!panel) {
    ConsoleDebugger::LogWarningFormat("{0} does not have UI Panel script!", templateName);
    return;
  }
  // The template's name plays no part in the key: two templates whose panels share a class
  // collide, and the one listed first keeps the entry.
  std::string key(panel->TypeName());
  if (uiDictionary.contains(key)) {
    ConsoleDebugger::LogWarningFormat("{0} UI panel already exists!", templateName);
    return;
  }
  panel->SetUIManager(this);
  uiDictionary.insert(key, panel);
}

void UIManager::ShowFirstPanel() {
  // Counts registered panels, not names: three names that all failed to yield a panel end here,
  // reported as "3 names".
  if (uiDictionary.empty()) {
    engine::Engine::Current().ReportUnplayable(fmt::format("UIManager: no panel was registered from templateNameList ({0} names), "
                                   "so no screen is shown",
                                   templateNameList.size()));
    return;
  }
  // Activated directly: the first screen's own ShowPanel additions do not run.
  if (UIPanel* first = uiDictionary.begin()->second.get()) first->sceneObject()->SetActive(true);
}

UIPanel* UIManager::GetPanel(std::string_view key) {
  const std::string name(key);
  if (const engine::Ref<UIPanel>* found = uiDictionary.find(name))
    if (UIPanel* panel = found->get()) return panel;
  ConsoleDebugger::LogWarningFormat("{0} UI panel doesn't exist!", name);
  return nullptr;
}

UIPanel* UIManager::GetPanel(const engine::TypeInfo& type) { return GetPanel(type.name); }

void UIManager::StackUIPanel(UIPanel* panel) { uiStack_.emplace_back(panel); }

UIPanel* UIManager::PopUIPanel() {
  if (uiStack_.empty()) throw std::out_of_range("PopUIPanel: the panel stack is empty");
  // Taken before pop_back, which destroys the reference that back() returns.
  UIPanel* top = uiStack_.back().get();
  uiStack_.pop_back();
  return top;
}

// Leaves the given panel as the only entry: [A, B] with C becomes [C], and the next pop returns C.
void UIManager::ClearStack(UIPanel* panel) {
  uiStack_.clear();
  uiStack_.emplace_back(panel);
}

}  // namespace Korvane
