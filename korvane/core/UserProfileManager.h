#pragma once

#include <memory>
#include <string>

#include "engine/core/OrderedMap.h"
#include "engine/scene/Component.h"
#include "korvane/core/IManager.h"
#include "korvane/core/ISerializeData.h"

namespace Korvane::UserProfile {

// Holds the player profile's data managers and loads them all when the
// toolbox sets it up: levels, daily logins, inventory, statistics and
// achievements, in that order. Nothing saves the profile unless something
// calls SaveAllData (the game does at the end of each game and on quit).
class UserProfileManager : public engine::Component, public IManager {
  ENGINE_TYPE(UserProfileManager, "Korvane.UserProfile.UserProfileManager")

 public:
  // Keyed by the data manager's full class name, in registration order.
  engine::OrderedMap<std::string, std::shared_ptr<ISerializeData>> serializedDataDict;

  void InitializeManager() override;

  // Registers a new T unless one is registered already (then nothing changes).
  template <class T>
  void AddDataManager() {
    std::string key(T::StaticTypeName());
    if (serializedDataDict.contains(key)) return;
    serializedDataDict.insert(key, std::make_shared<T>());
  }

  // The registered T, or none.
  template <class T>
  T* GetDataManager() const {
    const auto* found = serializedDataDict.find(std::string(T::StaticTypeName()));
    return found ? dynamic_cast<T*>(found->get()) : nullptr;
  }

  void SaveAllData();
  void LoadAllData();
  void DeleteAllData();

 private:
  void InitializeSerializedDataList();
};

}  // namespace Korvane::UserProfile
