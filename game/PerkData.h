#pragma once

#include <string>

#include "engine/scene/FieldCodecFwd.h"
#include "game/Affinity.h"

// A perk as authored in its PerkAsset. Its name is its identity: two
// records of one name are the same perk in every comparison.
struct PerkData {
  std::string perkName;
  // A client gets at most one own perk, and at most one feeling, per category.
  std::string perkCategory;
  std::string perkDescription;  // multi-line text for the reader; no rule uses it
  // The roles the catalogue may use the perk in; every role unless authored.
  Affinity perkType = Affinity::Default;

  void DeclareFields(engine::FieldVisitor& v);
};
