#pragma once

#include <string>

#include "engine/core/OrderedMap.h"
#include "engine/scene/TypeRegistry.h"
#include "korvane/core/AchievementData.h"
#include "korvane/core/ISerializeData.h"

namespace Korvane::Achievements {

// The player's achievements as last saved, kept in "achievements.dat": the
// AchievementManager answers questions and moves progress but keeps nothing
// by itself, so whoever fills its map from here copies it back before a save.
class AchievementProgress : public ISerializeData {
  ENGINE_TYPE(AchievementProgress, "Korvane.Achievements.AchievementProgress")

 public:
  static constexpr const char* achievementsFileName = "achievements.dat";

  engine::OrderedMap<std::string, AchievementData> achievementDictionary;

  void SaveData() override;
  void LoadData() override;
  void DeleteData() override;
};

}  // namespace Korvane::Achievements
