#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/OrderedMap.h"
#include "engine/scene/Component.h"
#include "korvane/core/AchievementData.h"
#include "korvane/core/IManager.h"

namespace Korvane::Achievements {

// Answers questions about achievements and moves their progress. Nothing
// fills the map yet: until something does, every key is unknown and every
// question answers false or 0 after the warning.
class AchievementManager : public engine::Component, public IManager {
  ENGINE_TYPE(AchievementManager, "Korvane.Achievements.AchievementManager")

 public:
  using OnAchievementDataUpdate = std::function<void(const std::string& key)>;

  engine::OrderedMap<std::string, AchievementData> achievementDictionary;
  engine::Event<const std::string&> onAchievementDataUpdateEvent;

  void InitializeManager() override {}
  void InitializeDictionary() {}

  bool AchievementExist(const std::string& key);
  bool IsAchievementCompleted(const std::string& key);
  bool IsAchievementClaimed(const std::string& key);
  // The raw numbers (not a percentage); both 0 for an unknown key.
  void GetAchivementPercentageProgress(const std::string& key, int32_t& current, int32_t& max);
  // Adds to the current progress; no clamping to maxProgress.
  void AddAchievementProgress(const std::string& key, int32_t progress);
  // Sets the current progress; no clamping to maxProgress.
  void SetAchievementProgress(const std::string& key, int32_t progress);
  // Marks it claimed whether or not it is complete; no notification.
  void ClaimAchivement(const std::string& key);

 private:
  // The achievement under key, or none after the warning.
  AchievementData* GetAchievementData(const std::string& key);
};

}  // namespace Korvane::Achievements
