#pragma once

#include <cstdint>
#include <string>

namespace Korvane::Achievements {

// One achievement: how far the player got, how far they must get, and
// whether its reward was claimed.
class AchievementData {
 public:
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
};

}  // namespace Korvane::Achievements
