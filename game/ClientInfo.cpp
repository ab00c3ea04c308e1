/*
 * Answers how much of a client the player has uncovered and whether such a count can occur in
 * play, and builds the client's log line.
 */
#include "game/ClientInfo.h"

#include <fmt/format.h>

bool ClientInfo::showedAllPerks(int32_t index) const {
  switch (index) {
    case 0: return showNumOfPerks[0] >= int64_t(selfPerks.size());
    case 1: return showNumOfPerks[1] >= int64_t(perkAffinities.size());
    default: return true;
  }
}

bool ClientInfo::KnownCountReachable(size_t index, int32_t count, size_t size) {
  if (index >= kKnownAtStart.size()) return false;
  const KnownAtStart& start = kKnownAtStart[index];
  // Own perks start with 1 to 2 known, so a list of one accepts 2 but not 3, while a list of five
  // accepts 1 through 5.
  return count >= start.fewest && (count <= start.most || int64_t(count) <= int64_t(size));
}

std::string ClientInfo::ToString() const {
  std::string text =
      fmt::format("ClientName: {0}, Identity: {1}, Orientation: {2}, Age: {3},  Perks: ", clientName, identity, orientation, age);
  for (const PerkData* perk : selfPerks) {
    if (perk) text += perk->perkName;
    text += '|';
  }
  text += ", Affinity: ";
  for (const PerkAffinity& feeling : perkAffinities) {
    if (feeling.perkData) text += feeling.perkData->perkName;
    text += '|';
  }
  return text;
}
