#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json_fwd.hpp>  // the library itself only where payloads are built and read

namespace Korvane::Achievements {

// One achievement: how far the player got, how far they must get, and
// whether its reward was claimed.
class AchievementData {
 public:
  static constexpr const char* PayloadTypeName = "Korvane.Achievements.AchievementData";
  static constexpr uint16_t PayloadVersion = 1;

  std::string achievementKey;
  std::string achievementType;  // free text
  int32_t currentProgress = 0;
  int32_t maxProgress = 0;
  bool achievementClaimed = false;

  // A fraction (1.0 when complete), computed in single precision. With a
  // maxProgress of 0 any positive progress is infinitely complete and zero
  // or negative progress never is.
  float progressPercentage() const { return float(currentProgress) / float(maxProgress); }
  bool achievementCompleted() const { return progressPercentage() >= 1.0f; }

  bool operator==(const AchievementData&) const = default;

  const std::string& MapKey() const { return achievementKey; }
  nlohmann::json ToPayload() const;
  static AchievementData FromPayload(const nlohmann::json& payload);
};

}  // namespace Korvane::Achievements
