#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/core/OrderedMap.h"
#include "engine/core/RandomSource.h"
#include "korvane/core/ConsoleDebugger.h"

namespace Korvane::RandomHelper {

// Draws a key with a chance proportional to its integer weight. Keys with a
// weight of 0 or less are never drawn. T needs std::hash, == and a fmt
// formatter (enumerations declared with ENGINE_ENUM print their names).
template <class T>
class WeightedRandom {
 public:
  class Weight {
   public:
    Weight(T key, int weight) : key(key), weight(weight) {}
    T key;
    int weight;
  };

  explicit WeightedRandom(const std::vector<Weight>& weightCollection) { AddToDictionary(weightCollection); }
  virtual ~WeightedRandom() = default;

  // One weighted draw; the default T when nothing can be drawn.
  virtual T CalculateResult() {
    if (weightDict.empty()) {
      ConsoleDebugger::LogError("Wrong weight format!");
      return T{};
    }
    // In 64 bits: a few large weights would overflow an int.
    int64_t total = 0;
    for (auto& [key, weight] : weightDict)
      if (weight > 0) total += weight;
    ConsoleDebugger::LogFormat("Total weight: {0}", total);
    float roll = engine::Random::Value();
    ConsoleDebugger::LogFormat("Roll: {0}", roll);
    return ResultForRoll(roll, total);
  }

  const engine::OrderedMap<T, int>& weights() const { return weightDict; }

 protected:
  // A key given twice gets the sum of its weights and keeps its first place.
  void AddToDictionary(const std::vector<Weight>& weightCollection) {
    for (const Weight& w : weightCollection) weightDict[w.key] = ClampedSum(weightDict[w.key], w.weight);
  }

  // A weight changed by an amount, held within an int instead of wrapping.
  static int ClampedSum(int weight, int64_t change) {
    return int(std::clamp<int64_t>(int64_t(weight) + change, std::numeric_limits<int>::min(),
                                   std::numeric_limits<int>::max()));
  }

  // The walk sums the shares in single precision on purpose: for the
  // identity and orientation tables the last running sum is then exactly 1,
  // so a roll of 1 still lands on the last key. In double precision it can
  // fall just short and give the default key.
  T ResultForRoll(float roll, int64_t total) {
    if (total <= 0) return T{};
    float running = 0.0f;
    for (auto& [key, weight] : weightDict) {
      if (weight <= 0) continue;
      running += float(weight) / float(total);
      if (roll <= running) {
        ConsoleDebugger::LogFormat("{0} {1}", key, weight);
        return key;
      }
    }
    return T{};
  }

  engine::OrderedMap<T, int> weightDict;
};

}  // namespace Korvane::RandomHelper
