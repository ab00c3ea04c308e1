#pragma once

#include <cstdint>
#include <string>

#include "engine/core/OrderedMap.h"
#include "engine/scene/TypeRegistry.h"
#include "korvane/core/ISerializeData.h"

namespace Korvane {

// Named counters of the player's profile, kept in "statistics.dat". Callers
// read and change the map directly.
class StatisticsManager : public ISerializeData {
  ENGINE_TYPE(StatisticsManager, "Korvane.StatisticsManager")

 public:
  static constexpr const char* statisticsFileName = "statistics.dat";

  engine::OrderedMap<std::string, int32_t> staticsticsDictionary;

  void SaveData() override;
  void LoadData() override;
  void DeleteData() override;
};

}  // namespace Korvane
