#pragma once

#include <cstdint>

#include "engine/core/Enum.h"

// The roles a perk plays. As a perk's perkType it is a mask of the roles the
// catalogue may use the perk in; as a feeling's affinity it is exactly one
// of Ideal, Like, Dislike, Hate.
enum class Affinity : int32_t {
  Perk = 1,      // a client's own perk
  Ideal = 2,     // the strongest positive feeling
  Like = 4,
  Dislike = 8,
  Hate = 16,     // the strongest negative feeling
  Default = 31,  // every role
  Affinity = 30, // every feeling, not Perk
};

ENGINE_FLAG_OPERATORS(Affinity)

ENGINE_ENUM(Affinity, true, Perk, Ideal, Like, Dislike, Hate, Default, Affinity)
