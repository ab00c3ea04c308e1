#pragma once

#include <algorithm>
#include <optional>
#include <vector>

#include "korvane/core/WeightedRandom.h"

namespace Korvane::RandomHelper {

// A weighted draw that evens out streaks: every draw moves weight from the
// key drawn to all the others, until one of the reset keys comes up and the
// starting weights return. The sum of all weights never changes.
template <class T>
class WeightedRandomStep : public WeightedRandom<T> {
  using Base = WeightedRandom<T>;

 public:
  using Weight = typename Base::Weight;

  WeightedRandomStep(const std::vector<Weight>& weightCollection, std::optional<std::vector<T>> resetKey,
                     int pseudoRandomStep)
      : Base(weightCollection),
        resetKey(std::move(resetKey)),
        incrementStep(pseudoRandomStep),
        originalWeights(weightCollection) {}

  T CalculateResult() override {
    T result = Base::CalculateResult();
    if (resetKey && std::find(resetKey->begin(), resetKey->end(), result) != resetKey->end())
      Reset();
    else
      TuneStepRandomChance(result);
    return result;
  }

 private:
  void TuneStepRandomChance(const T& result) {
    auto& weights = this->weightDict;
    if (weights.size() < 2 || incrementStep < 1) return;
    const int others = int(weights.size()) - 1;
    for (const T& key : weights.keys()) {
      if (key == result) weights[key] = Base::ClampedSum(weights[key], -int64_t(incrementStep) * others);
      else weights[key] = Base::ClampedSum(weights[key], incrementStep);
    }
    ConsoleDebugger::LogFormat("Tuning PseudoRando chance");
    for (auto& [key, weight] : weights) ConsoleDebugger::LogFormat("{0}: {1}", key, weight);
  }

  void Reset() {
    this->weightDict.clear();
    this->AddToDictionary(originalWeights);
  }

  std::optional<std::vector<T>> resetKey;
  int incrementStep;
  std::vector<Weight> originalWeights;
};

}  // namespace Korvane::RandomHelper
