/*
 * Hands the counter map and its file name to FileSerializer for saving and loading, and the name
 * alone for deleting.
 */
#include "korvane/core/StatisticsManager.h"

#include "korvane/core/FileSerializer.h"

namespace Korvane {

void StatisticsManager::SaveData() { FileSerializer::SaveDataToFile(staticsticsDictionary, statisticsFileName); }

void StatisticsManager::LoadData() { FileSerializer::LoadFileToData(statisticsFileName, staticsticsDictionary); }

void StatisticsManager::DeleteData() { FileSerializer::DeleteFile(statisticsFileName); }

}  // namespace Korvane
