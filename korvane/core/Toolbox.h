#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "engine/core/Enum.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "korvane/core/ConsoleDebugger.h"
#include "korvane/core/IManager.h"

namespace Korvane {

// The registry of manager services. At its creation the first toolbox
// becomes Toolbox::Instance(), registers every IManager component on its
// object and below it (inactive ones too) under the full name of the
// manager's class, and then initialises them in that order. Anyone then asks
//   Korvane::Toolbox::Instance()->GetManager<Korvane::UIManager>()
// and keeps the result; a class nobody registered is made on the spot.
//
// A later toolbox (a scene loaded again) is destroyed with everything below
// it, or, when the registered one allows merging, initialises its own
// managers and hands them over.
class Toolbox : public engine::Component {
  ENGINE_TYPE(Toolbox, "Korvane.Toolbox")

 public:
  enum class ToolboxMerge { ReplaceWithNewManager = 0, KeepOldManager = 1 };

  // The registered toolbox; empty before the first one is created and once
  // it has been destroyed (the next toolbox created then takes its place).
  // A lookup through an empty one is the engine's null-reference error,
  // which the engine logs, instead of a crash.
  static engine::Ref<Toolbox> Instance();

  // Editor-set.
  bool debugMode = false;  // timing and merge messages
  bool dontDestroyOnLoad = true;
  // Read on the registered toolbox only ("Merge Toolbox" in the editor).
  bool allowMergeToolbox = false;
  ToolboxMerge mergeMethod = ToolboxMerge::KeepOldManager;

  void DeclareFields(engine::FieldVisitor& v) override;
  void OnCreate() override;

  // The manager registered under T's class name, or a new one made,
  // registered and initialised here. Never nullptr.
  template <class T>
  T* GetManager() {
    if (T* found = FindManager<T>()) return found;
    return AddManager<T>();
  }

  // The manager registered under T's class name; nullptr with
  // "<key> doesn't exist" when there is none (or it was destroyed), and
  // nullptr silently when what is registered there is not a T.
  template <class T>
  T* FindManager() {
    CheckManagerClass<T>();
    constexpr std::string_view key = T::StaticTypeName();
    auto it = managerDict_.find(key);
    engine::Component* manager = it == managerDict_.end() ? nullptr : it->second.component.get();
    if (!manager) {
      ConsoleDebugger::LogWarningFormat("{0} doesn't exist", key);
      return nullptr;
    }
    return dynamic_cast<T*>(manager);
  }

  // Registered keys in registration order, live or not.
  const std::vector<std::string>& registeredKeys() const { return order_; }

 private:
  struct Entry {
    engine::Ref<engine::Component> component;
    IManager* manager = nullptr;
  };
  // Lookups by a class's name need no string built at the call.
  struct KeyHash {
    using is_transparent = void;
    size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
  };
  using ManagerDict = std::unordered_map<std::string, Entry, KeyHash, std::equal_to<>>;

  template <class T>
  static void CheckManagerClass() {
    static_assert(std::is_base_of_v<engine::Component, T> && std::is_base_of_v<IManager, T>,
                  "a manager is a component that implements Korvane::IManager");
  }

  template <class T>
  T* AddManager() {
    constexpr std::string_view key = T::StaticTypeName();
    ConsoleDebugger::LogFormat("{0} adding component to ToolBox", key);
    engine::SceneObject* holder = CreateManagerObject(key);
    T* manager = holder->AddComponent<T>();
    Register(*manager, *manager);
    Initialize(*manager, key);
    return manager;
  }

  engine::SceneObject* CreateManagerObject(std::string_view key);
  // Add-only: false, with a warning naming the key, when a live manager
  // holds the key already. A destroyed one is replaced.
  bool Register(engine::Component& component, IManager& manager);
  // A manager that throws is reported and the others still get their turn.
  void Initialize(IManager& manager, std::string_view key);

  void Collect();
  void MergeToolbox(Toolbox& registered);
  bool RemoveIfManagerExist(std::string_view managerType);
  void MoveManager(Toolbox& from, const Entry& entry);
  void DestroyToolbox();
  bool HoldsLive(std::string_view key) const;

  ManagerDict managerDict_;
  std::vector<std::string> order_;
};

}  // namespace Korvane

ENGINE_ENUM(Korvane::Toolbox::ToolboxMerge, false, ReplaceWithNewManager, KeepOldManager)
