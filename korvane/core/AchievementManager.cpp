/*
 * Looks achievements up by key for every question and change, through one private lookup that logs
 * a warning when the key is unknown. Questions then fall back to false or 0, and changes do
 * nothing. The two progress operations write first and raise the update event afterwards, so
 * listeners that query the key see the new value.
 */
#include "korvane/core/AchievementManager.h"

#include "korvane/core/ConsoleDebugger.h"

namespace Korvane::Achievements {

// The pointer leads into the map itself, which is how the callers below change an entry in place.
AchievementData* AchievementManager::GetAchievementData(const std::string& key) {
  AchievementData* data = achievementDictionary.find(key);
  if (!data) ConsoleDebugger::LogWarningFormat("{0} achievement does not exist", key);
  return data;
}

bool AchievementManager::AchievementExist(const std::string& key) { return GetAchievementData(key) != nullptr; }

// With progress 3 of 4 the fraction is 0.75, so the answer is false; at 4 of 4 it is 1.0 and true.
bool AchievementManager::IsAchievementCompleted(const std::string& key) {
  AchievementData* data = GetAchievementData(key);
  return data && data->achievementCompleted();
}

bool AchievementManager::IsAchievementClaimed(const std::string& key) {
  AchievementData* data = GetAchievementData(key);
  return data && data->achievementClaimed;
}

void AchievementManager::GetAchivementPercentageProgress(const std::string& key, int32_t& current, int32_t& max) {
  AchievementData* data = GetAchievementData(key);
  current = data ? data->currentProgress : 0;
  max = data ? data->maxProgress : 0;
}

// A negative progress subtracts. At the top of the range, 2147483647 plus 1 becomes -2147483648.
void AchievementManager::AddAchievementProgress(const std::string& key, int32_t progress) {
  AchievementData* data = GetAchievementData(key);
  if (!data) return;
  // Wraps like the 32-bit counter it is instead of being undefined.
  data->currentProgress = int32_t(uint32_t(data->currentProgress) + uint32_t(progress));
  onAchievementDataUpdateEvent(key);
}

void AchievementManager::SetAchievementProgress(const std::string& key, int32_t progress) {
  AchievementData* data = GetAchievementData(key);
  if (!data) return;
  data->currentProgress = progress;
  onAchievementDataUpdateEvent(key);
}

void AchievementManager::ClaimAchivement(const std::string& key) {
  AchievementData* data = GetAchievementData(key);
  if (!data) return;
  data->achievementClaimed = true;
}

}  // namespace Korvane::Achievements
