#pragma once

#include <iterator>
#include <stdexcept>

#include "engine/core/RandomSource.h"

namespace Korvane::RandomHelper {

class CollectionRandomExtension {
 public:
  // A uniform pick from an array, vector or any sized, indexable collection.
  // An empty collection is a caller's mistake and throws.
  template <class Collection>
  static const auto& ChooseRandom(const Collection& collection) {
    const int count = int(std::size(collection));
    if (count == 0) throw std::out_of_range("ChooseRandom needs at least one element to choose from");
    return collection[size_t(engine::Random::Range(0, count))];
  }
};

}  // namespace Korvane::RandomHelper
