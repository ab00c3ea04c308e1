#pragma once

#include <string>
#include <vector>

#include "engine/scene/Asset.h"
#include "engine/scene/TypeRegistry.h"

namespace engine {
class FieldVisitor;
}

// One authored achievement: reached when the player's statistic of that
// name (a key of PlayerRecords' statistics) reaches the goal.
struct AchievementEntry {
  std::string key;          // its key in the AchievementManager and in achievements.dat
  std::string name;         // "Ten matches"
  std::string description;  // one line: "Make ten matches, over all your games"
  std::string statistic;    // "matchesMade"
  int goal = 1;

  void DeclareFields(engine::FieldVisitor& v);
};

// The achievements of the game, in the order the Records panel lists them
// (assets/records/Achievements.asset.json).
class AchievementCatalogue : public engine::DataAsset {
  ENGINE_TYPE(AchievementCatalogue, "AchievementCatalogue")

 public:
  std::vector<AchievementEntry> achievements;

  void DeclareFields(engine::FieldVisitor& v) override;
};
