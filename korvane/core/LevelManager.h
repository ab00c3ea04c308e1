#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/OrderedMap.h"
#include "engine/scene/TypeRegistry.h"
#include "korvane/core/ISerializeData.h"
#include "korvane/core/LevelRecord.h"

namespace Korvane {

// Named level-and-experience records of the player's profile, kept in
// "levelManager.dat". Every change of a level or of experience is announced
// with the old and the new value.
class LevelManager : public ISerializeData {
  ENGINE_TYPE(LevelManager, "Korvane.LevelManager")

 public:
  using LevelRecordUpdate = std::function<void(const std::string& key, int32_t oldValue, int32_t newValue)>;
  using LevelRecordEvent = engine::Event<const std::string&, int32_t, int32_t>;

  static constexpr const char* levelManagerFileName = "levelManager.dat";

  engine::OrderedMap<std::string, LevelRecord> levelDictionary;
  LevelRecordEvent OnLevelUpdate;
  LevelRecordEvent OnExpUpdate;

  // Logs an error and keeps the record when the key is taken.
  void RegisterLevelRecord(const std::string& key, int32_t startingLevel, int32_t exp = 0);
  // The queries below create a default record (level 0, exp 0), with a
  // warning, for a key that has none.
  int32_t AddExp(const std::string& key, int32_t expAmount);
  // Spends expRequired (the experience may go below zero) and raises the
  // level by one; whether a level is due is the caller's business.
  int32_t LevelUp(const std::string& key, int32_t expRequired);
  int32_t GetCurrentLevel(const std::string& key);
  int32_t GetCurrentExp(const std::string& key);

  void SaveData() override;
  void LoadData() override;
  void DeleteData() override;

 private:
  void SetLevelRecord(const std::string& key, int32_t level, int32_t exp);
  void AddDefaultLevelRecord(const std::string& key);
  LevelRecord& RecordOrDefault(const std::string& key);
};

}  // namespace Korvane
