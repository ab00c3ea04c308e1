/*
 * Turns a failed match into one line for the player. ExplainFailure tries the causes in a fixed
 * order: orientations first, then the strongest clash found in either direction, and last the
 * points still missing. One best clash is carried through both searches, so the two directions
 * compete for the same line.
 */
#include "game/MatchInsight.h"

#include <optional>

#include <fmt/format.h>

namespace {

struct Clash {
  const ClientInfo* source;  // the one with the feeling
  const ClientInfo* target;  // the one with the perk
  const PerkAffinity* feeling;
  bool known;
};

bool IsNegative(Affinity affinity) { return affinity == Affinity::Dislike || affinity == Affinity::Hate; }

// The source's dislikes and hates that meet an own perk of the target, the
// only hits that take points away. A known one beats an unseen one, and a
// hate beats a dislike.
void FindClashes(const ClientInfo& source, const ClientInfo& target, std::optional<Clash>& best) {
  for (size_t i = 0; i < source.perkAffinities.size(); ++i) {
    const PerkAffinity& feeling = source.perkAffinities[i];
    if (!IsNegative(feeling.affinity) || !feeling.perkData) continue;
    for (size_t j = 0; j < target.selfPerks.size(); ++j) {
      const PerkData* perk = target.selfPerks[j];
      if (!perk || perk->perkName != feeling.perkData->perkName) continue;
      // Both halves have to be revealed. With two feelings shown, the one at index 2 is still
      // hidden, and the clash is then not known even if the perk is.
      const bool known = int64_t(i) < source.showNumOfPerks[1] && int64_t(j) < target.showNumOfPerks[0];
      // Gives 0 to 3: a known dislike ranks 2 and beats an unseen hate at 1.
      auto rank = [](const Clash& c) { return (c.known ? 2 : 0) + (c.feeling->affinity == Affinity::Hate ? 1 : 0); };
      Clash clash{&source, &target, &feeling, known};
      // Only a higher rank replaces the best, so on a tie the clash found first stays, and
      // client1's feelings are searched first.
      if (!best || rank(clash) > rank(*best)) best = clash;
    }
  }
}

}  // namespace

bool MatchInsight::OrientationsFit(const ClientInfo& client1, const ClientInfo& client2) {
  return Any(client1.orientation & client2.identity) && Any(client2.orientation & client1.identity);
}

MatchInsight::Failure MatchInsight::ExplainFailure(const ClientInfo& client1, const ClientInfo& client2, int score,
                                                   int threshold) {
  if (!OrientationsFit(client1, client2)) return {FailureKind::NotTheirType, "Why: they are not each other's type."};

  std::optional<Clash> clash;
  FindClashes(client1, client2, clash);
  FindClashes(client2, client1, clash);
  if (clash && clash->known)
    return {FailureKind::KnownClash,
            fmt::format("Why: {0} {1} {2}, and {3} has it.", FirstName(*clash->source),
                        clash->feeling->affinity == Affinity::Hate ? "hates" : "dislikes",
                        clash->feeling->perkData->perkName, FirstName(*clash->target))};
  if (clash)
    return {FailureKind::UnseenClash, "Why: something clashed between them that you have not learned yet."};

  // Expects a score below the threshold: 17 against 20 gives "3 points", 19 gives "1 point".
  const int missing = threshold - score;
  return {FailureKind::TooLittleInCommon,
          fmt::format("Why: not enough in common, {0} point{1} short of a match.", missing, missing == 1 ? "" : "s")};
}

std::string MatchInsight::FirstName(const ClientInfo& client) {
  // Without a blank, find gives npos and the whole name is returned.
  return client.clientName.substr(0, client.clientName.find(' '));
}
