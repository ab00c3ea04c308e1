#pragma once

#include "game/Affinity.h"
#include "game/PerkData.h"

// A client's feeling about a perk a partner might have. Copied by value;
// the perk itself belongs to its asset and is only pointed at.
struct PerkAffinity {
  PerkData* perkData;
  Affinity affinity;  // Ideal, Like, Dislike or Hate

  PerkAffinity(PerkData* perkData_, Affinity affinity_) : perkData(perkData_), affinity(affinity_) {}
};
