#include "korvane/core/Toolbox.h"

#include <fmt/format.h>

#include "engine/app/SceneCalls.h"
#include "engine/core/ClassState.h"
#include "engine/core/GuardedCall.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/FieldVisitor.h"

namespace Korvane {

namespace {

struct ToolboxState {
  // Not cleared when the toolbox goes: a dead handle reads as none.
  engine::Ref<Toolbox> instance;
};

ToolboxState& State() { return engine::ClassState<ToolboxState>(); }

}  // namespace

engine::Ref<Toolbox> Toolbox::Instance() { return State().instance; }

void Toolbox::DeclareFields(engine::FieldVisitor& v) {
  engine::Component::DeclareFields(v);
  v.Field("debugMode", debugMode);
  v.Field("dontDestroyOnLoad", dontDestroyOnLoad);
  v.Field("allowMergeToolbox", allowMergeToolbox);
  v.Field("mergeMethod", mergeMethod);
}

void Toolbox::OnCreate() {
  const double start = engine::Time::realtimeSinceStartup();
  auto elapsed = [start] { return float(engine::Time::realtimeSinceStartup() - start); };

  Toolbox* registered = State().instance.get();
  if (!registered) {
    State().instance = this;
    if (dontDestroyOnLoad) sceneObject()->DontDestroyOnLoad();
  } else if (!registered->allowMergeToolbox) {
    DestroyToolbox();
    return;
  }

  Collect();
  // Only the managers collection found: one made on demand while its
  // siblings initialise has been initialised already, also when it took
  // the key of a collected one that was destroyed meanwhile.
  std::vector<std::pair<std::string, engine::Ref<engine::Component>>> collected;
  for (const std::string& key : order_) collected.emplace_back(key, managerDict_.find(key)->second.component);
  for (const auto& [key, component] : collected) {
    auto it = managerDict_.find(key);
    if (it == managerDict_.end() || !it->second.component || it->second.component.get() != component.get()) continue;
    Initialize(*it->second.manager, key);
    if (debugMode) ConsoleDebugger::LogFormat("Manager initialize timestamp: {0}", elapsed());
  }
  if (debugMode) ConsoleDebugger::LogFormat("Toolbox initialize timestamp: {0}", elapsed());

  if (registered) {
    // The registered toolbox may have gone while ours initialised; then
    // there is nothing to merge into and ours simply stays unregistered.
    Toolbox* target = State().instance.get();
    if (target == registered && target->allowMergeToolbox) MergeToolbox(*target);
  }
}

void Toolbox::Collect() {
  for (IManager* manager : sceneObject()->GetComponentsInChildren<IManager>(true)) {
    auto* component = dynamic_cast<engine::Component*>(manager);
    // An IManager that is no component has no class name to be keyed by.
    if (!component) continue;
    Register(*component, *manager);
  }
}

bool Toolbox::HoldsLive(std::string_view key) const {
  auto it = managerDict_.find(key);
  return it != managerDict_.end() && it->second.component;
}

bool Toolbox::Register(engine::Component& component, IManager& manager) {
  std::string_view key = component.TypeName();
  auto it = managerDict_.find(key);
  if (it == managerDict_.end()) {
    managerDict_.emplace(std::string(key), Entry{&component, &manager});
    order_.emplace_back(key);
    return true;
  }
  if (it->second.component) {
    engine::Log::Warning(fmt::format(
        "Toolbox: '{0}' is a second {1} below the toolbox '{2}'; it is neither registered nor initialised, "
        "'{3}' stays registered under {1}",
        component.sceneObject()->GetPath(), key, sceneObject()->GetPath(),
        it->second.component->sceneObject()->GetPath()));
    return false;
  }
  // The registered one was destroyed: the newcomer takes its key (and its place in the order).
  it->second = Entry{&component, &manager};
  return true;
}

void Toolbox::Initialize(IManager& manager, std::string_view key) {
  engine::GuardedCall([&] { manager.InitializeManager(); },
                      [&] { return fmt::format("Toolbox: {0} failed to initialise", key); });
}

engine::SceneObject* Toolbox::CreateManagerObject(std::string_view key) {
  return engine::CreateObject(std::string(key), sceneObject());
}

void Toolbox::MergeToolbox(Toolbox& registered) {
  if (debugMode) ConsoleDebugger::Log("Merging Toolbox: " + std::to_string(GetInstanceID()));
  for (const std::string& key : order_) {
    auto it = managerDict_.find(key);
    if (it == managerDict_.end() || !it->second.component) continue;
    if (registered.mergeMethod == ToolboxMerge::ReplaceWithNewManager)
      registered.RemoveIfManagerExist(key);
    else if (registered.HoldsLive(key))
      continue;  // the registered toolbox keeps its own
    registered.MoveManager(*this, it->second);
  }
  if (debugMode) ConsoleDebugger::Log("Merge Toolbox Complete: " + std::to_string(GetInstanceID()));
  DestroyToolbox();
}

bool Toolbox::RemoveIfManagerExist(std::string_view managerType) {
  auto it = managerDict_.find(managerType);
  if (it == managerDict_.end()) return false;
  if (engine::Component* old = it->second.component.get()) {
    // A manager on the toolbox's own object goes alone: the toolbox stays.
    if (old->sceneObject() == sceneObject())
      engine::Destroy(old);
    else
      engine::Destroy(old->sceneObject());
  }
  managerDict_.erase(it);
  std::erase(order_, std::string(managerType));
  return true;
}

void Toolbox::MoveManager(Toolbox& from, const Entry& entry) {
  engine::Component* manager = entry.component.get();
  if (!manager) return;
  engine::SceneObject* holder = manager->sceneObject();
  if (holder == from.sceneObject()) {
    // The leaving toolbox's own object is destroyed after the merge, so
    // only the component comes over, on an object of its own.
    engine::SceneObject* target = CreateManagerObject(manager->TypeName());
    holder->MoveComponentTo(manager, target);
  } else {
    holder->SetParent(sceneObject());
  }
  Register(*manager, *entry.manager);
}

void Toolbox::DestroyToolbox() {
  ConsoleDebugger::Log("Destroying second Toolbox instance");
  engine::Destroy(sceneObject());
}

}  // namespace Korvane
