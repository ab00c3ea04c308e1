/*
 * Fills the profile's map with its five data managers, then saves, loads or deletes them all by
 * walking that map in registration order. Before InitializeManager has run the map is empty and
 * those three calls do nothing.
 */
#include "korvane/core/UserProfileManager.h"

#include "korvane/core/AchievementProgress.h"
#include "korvane/core/DailyLoginManager.h"
#include "korvane/core/LevelManager.h"
#include "korvane/core/PlayerInventory.h"
#include "korvane/core/StatisticsManager.h"

namespace Korvane::UserProfile {

void UserProfileManager::InitializeManager() {
  // Registration has to come first, because LoadAllData reaches only what is already in the map. A
  // second call registers nothing new but loads everything again.
  InitializeSerializedDataList();
  LoadAllData();
}

void UserProfileManager::InitializeSerializedDataList() {
  AddDataManager<LevelManager>();
  AddDataManager<DailyLoginManager>();
  AddDataManager<Inventory::PlayerInventory>();
  AddDataManager<StatisticsManager>();
  AddDataManager<Achievements::AchievementProgress>();
}

void UserProfileManager::SaveAllData() {
  for (auto& [key, manager] : serializedDataDict) manager->SaveData();
}

void UserProfileManager::LoadAllData() {
  for (auto& [key, manager] : serializedDataDict) manager->LoadData();
}

void UserProfileManager::DeleteAllData() {
  for (auto& [key, manager] : serializedDataDict) manager->DeleteData();
}

}  // namespace Korvane::UserProfile
