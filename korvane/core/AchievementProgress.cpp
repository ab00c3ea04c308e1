/*
 * Saves, loads and deletes the achievement map as a whole through FileSerializer, with the same
 * file name in all three so they always concern one file.
 */
#include "korvane/core/AchievementProgress.h"

#include "korvane/core/FileSerializer.h"

namespace Korvane::Achievements {

void AchievementProgress::SaveData() { FileSerializer::SaveDataToFile(achievementDictionary, achievementsFileName); }

void AchievementProgress::LoadData() { FileSerializer::LoadFileToData(achievementsFileName, achievementDictionary); }

void AchievementProgress::DeleteData() { FileSerializer::DeleteFile(achievementsFileName); }

}  // namespace Korvane::Achievements
