/*
 * Keeps level and experience per key in one ordered map and announces changes through two events.
 * The queries and updates go through RecordOrDefault, so an unknown key gains a record at level 0
 * with 0 experience. Registering, setting and loading records raise no event.
 */
#include "korvane/core/LevelManager.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "korvane/core/FileSerializer.h"

namespace Korvane {

void LevelManager::RegisterLevelRecord(const std::string& key, int32_t startingLevel, int32_t exp) {
  if (levelDictionary.contains(key)) {
    engine::Log::Error(fmt::format("{0} key in level record exist!", key));
    return;
  }
  levelDictionary.insert(key, LevelRecord(key, startingLevel, exp));
}

void LevelManager::SetLevelRecord(const std::string& key, int32_t level, int32_t exp) {
  levelDictionary[key] = LevelRecord(key, level, exp);
}

void LevelManager::AddDefaultLevelRecord(const std::string& key) { SetLevelRecord(key, 0, 0); }

// The reference holds only until the map changes, so callers must not use it after raising an
// event.
LevelRecord& LevelManager::RecordOrDefault(const std::string& key) {
  if (!levelDictionary.contains(key)) {
    engine::Log::Warning(fmt::format("{0} doesn't exist, creating default record", key));
    AddDefaultLevelRecord(key);
  }
  return levelDictionary.at(key);
}

// Adding 1 to 2147483647 gives -2147483648. A negative amount takes experience away.
int32_t LevelManager::AddExp(const std::string& key, int32_t expAmount) {
  LevelRecord& record = RecordOrDefault(key);
  int32_t oldExp = record.exp;
  // Wraps like the 32-bit counter it is instead of being undefined.
  int32_t newExp = int32_t(uint32_t(oldExp) + uint32_t(expAmount));
  record.exp = newExp;
  OnExpUpdate(key, oldExp, newExp);
  // A subscriber may have added records, which can move this one in memory.
  return levelDictionary.at(key).exp;
}

// With level 3, 120 experience and 100 required, the record becomes level 4 with 20; with only 50
// it would end at -50.
int32_t LevelManager::LevelUp(const std::string& key, int32_t expRequired) {
  LevelRecord& record = RecordOrDefault(key);
  int32_t oldLevel = record.level;
  int32_t oldExp = record.exp;
  int32_t newLevel = int32_t(uint32_t(oldLevel) + 1u);
  int32_t newExp = int32_t(uint32_t(oldExp) - uint32_t(expRequired));
  // Both fields are set before either event, so a subscriber to the experience change already
  // reads the new level.
  record.level = newLevel;
  record.exp = newExp;
  OnExpUpdate(key, oldExp, newExp);
  OnLevelUpdate(key, oldLevel, newLevel);
  return newLevel;
}

int32_t LevelManager::GetCurrentLevel(const std::string& key) { return RecordOrDefault(key).level; }

int32_t LevelManager::GetCurrentExp(const std::string& key) { return RecordOrDefault(key).exp; }

void LevelManager::SaveData() { FileSerializer::SaveDataToFile(levelDictionary, levelManagerFileName); }

void LevelManager::LoadData() { FileSerializer::LoadFileToData(levelManagerFileName, levelDictionary); }

void LevelManager::DeleteData() { FileSerializer::DeleteFile(levelManagerFileName); }

}  // namespace Korvane
