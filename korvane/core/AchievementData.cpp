/*
 * Converts an achievement to and from a JSON object of five named members; a key changed on one
 * side only would keep saved records from reading back.
 */
#include "korvane/core/AchievementData.h"

#include "korvane/core/PayloadReader.h"

namespace Korvane::Achievements {

nlohmann::json AchievementData::ToPayload() const {
  return {{"achievementKey", achievementKey},
          {"achievementType", achievementType},
          {"currentProgress", currentProgress},
          {"maxProgress", maxProgress},
          {"achievementClaimed", achievementClaimed}};
}

// The two numbers are not compared here: progress above the maximum, or a maximum of 0, is taken
// over as it stands.
AchievementData AchievementData::FromPayload(const nlohmann::json& payload) {
  PayloadReader in(payload, "the achievement");
  AchievementData data;
  data.achievementKey = in.String("achievementKey");
  data.achievementType = in.String("achievementType");
  data.currentProgress = in.Int32("currentProgress");
  data.maxProgress = in.Int32("maxProgress");
  data.achievementClaimed = in.Bool("achievementClaimed");
  in.Finish();
  return data;
}

}  // namespace Korvane::Achievements
