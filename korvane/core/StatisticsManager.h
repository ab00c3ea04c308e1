#pragma once

#include <cstdint>
#include <string>

#include "engine/core/OrderedMap.h"
#include "engine/scene/TypeRegistry.h"
#include "korvane/core/ISerializeData.h"

namespace Korvane {

// Named counters of the player's profile, kept in "statistics.dat". A
// counter stays from kLowest to kHighest: Add stops there rather than
// overflow, and a file holding a value beyond is damaged. Callers
// read and change the map directly.
class StatisticsManager : public ISerializeData {
  ENGINE_TYPE(StatisticsManager, "Korvane.StatisticsManager")

 public:
  static constexpr const char* statisticsFileName = "statistics.dat";

  // Far beyond any lifetime of play, and far enough from the 32-bit limits
  // that a game's own numbers (a final reputation, say) stored beside them
  // never get near those either.
  static constexpr int32_t kHighest = 1'000'000'000;
  static constexpr int32_t kLowest = -kHighest;

  engine::OrderedMap<std::string, int32_t> staticsticsDictionary;

  // The counter moved by `amount`, held within kLowest and kHighest; one
  // never counted starts at 0.
  void Add(const std::string& key, int32_t amount);

  void SaveData() override;
  void LoadData() override;
  void DeleteData() override;
};

}  // namespace Korvane
