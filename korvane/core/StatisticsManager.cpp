/*
 * Keeps named counters within fixed bounds and moves the whole map to and from its file, accepting
 * a loaded map entirely or not at all.
 */
#include "korvane/core/StatisticsManager.h"

#include <algorithm>

#include <fmt/format.h>

#include "korvane/core/FileSerializer.h"
#include "korvane/core/PayloadReader.h"

namespace Korvane {

void StatisticsManager::SaveData() { FileSerializer::SaveDataToFile(staticsticsDictionary, statisticsFileName); }

void StatisticsManager::Add(const std::string& key, int32_t amount) {
  int32_t& value = staticsticsDictionary[key];
  // Summed in 64 bits so the addition cannot overflow before the clamp: 999,999,999 plus 5 gives
  // 1,000,000,000.
  value = int32_t(std::clamp<int64_t>(int64_t(value) + amount, kLowest, kHighest));
}

void StatisticsManager::LoadData() {
  if (!FileSerializer::LoadFileToData(statisticsFileName, staticsticsDictionary)) return;
  for (const auto& [key, value] : staticsticsDictionary) {
    if (value >= kLowest && value <= kHighest) continue;
    FileSerializer::Quarantine(statisticsFileName, fmt::format("the statistic {} is {}, not between {} and {}",
                                                               PayloadReader::Quote(key), value, kLowest, kHighest));
    // One bad counter discards them all. This invalidates key and value, so the message is built
    // first and the loop ends here.
    staticsticsDictionary = {};
    return;
  }
}

void StatisticsManager::DeleteData() { FileSerializer::DeleteFile(statisticsFileName); }

}  // namespace Korvane
