#include "korvane/core/AchievementData.h"

#include <limits>

#include "korvane/core/PayloadReader.h"

namespace Korvane::Achievements {

nlohmann::json AchievementData::ToPayload() const {
  return {{"achievementKey", achievementKey},
          {"achievementType", achievementType},
          {"currentProgress", currentProgress},
          {"maxProgress", maxProgress},
          {"achievementClaimed", achievementClaimed}};
}

AchievementData AchievementData::FromPayload(const nlohmann::json& payload) {
  PayloadReader in(payload, "the achievement");
  AchievementData data;
  data.achievementKey = in.String("achievementKey");
  data.achievementType = in.String("achievementType");
  // Progress only ever moves up from 0, towards a goal of 1 or more; it may
  // stand above a goal that was lowered since.
  data.currentProgress = in.Int32("currentProgress", 0, std::numeric_limits<int32_t>::max());
  data.maxProgress = in.Int32("maxProgress", 1, std::numeric_limits<int32_t>::max());
  data.achievementClaimed = in.Bool("achievementClaimed");
  in.Finish();
  return data;
}

}  // namespace Korvane::Achievements
