/*
 * Turns the scoring of a pair into short texts and into what the player can know of it. A MatchHit
 * stores places in the two clients' lists, and holder says whose feeling it is (0 for client1,
 * otherwise client2), so the clients must be passed in the order used for scoring. WhatIsKnown
 * scores cut-down copies, while ExplainFailure and HitLine look the hits up in the full clients.
 * Nothing here keeps state between calls.
 */
#include "game/MatchInsight.h"

#include <algorithm>

#include <fmt/format.h>

#include "game/ClientManager.h"

namespace {

// The place is not range-checked: the holder must be the client the hit was scored for, with the
// feelings still in the same order.
const PerkAffinity& FeelingOf(const ClientInfo& holder, const MatchHit& hit) { return holder.perkAffinities[hit.feeling]; }

}  // namespace

// Both directions must share at least one bit; attraction on one side alone does not fit.
bool MatchInsight::OrientationsFit(const ClientInfo& client1, const ClientInfo& client2) {
  return Any(client1.orientation & client2.identity) && Any(client2.orientation & client1.identity);
}

bool MatchInsight::Seen(const ClientInfo& client1, const ClientInfo& client2, const MatchHit& hit) {
  const ClientInfo& holder = hit.holder == 0 ? client1 : client2;
  const ClientInfo& other = hit.holder == 0 ? client2 : client1;
  // Shown entries are the first ones of a list, so a place is seen when it is below the count:
  // with 2 shown, places 0 and 1 are seen and 2 is not. The signed comparison makes a count of
  // zero or less show nothing.
  const bool feelingSeen = int64_t(hit.feeling) < holder.showNumOfPerks[1];
  // Only FeelingMeetsPerk points into the other client's own perks; the other kinds point into
  // their feelings, which have a separate count.
  const bool otherSeen = hit.kind == MatchHit::Kind::FeelingMeetsPerk ? int64_t(hit.other) < other.showNumOfPerks[0]
                                                                      : int64_t(hit.other) < other.showNumOfPerks[1];
  return feelingSeen && otherSeen;
}

std::string MatchInsight::Verb(Affinity affinity) {
  switch (affinity) {
    case Affinity::Ideal: return "idealises";
    case Affinity::Like: return "likes";
    case Affinity::Dislike: return "dislikes";
    case Affinity::Hate: return "hates";
    // Reached by a value that is not exactly one of the four feelings, such as a combination of
    // them.
    default: return "feels for";
  }
}

MatchInsight::Failure MatchInsight::ExplainFailure(const ClientInfo& client1, const ClientInfo& client2, int score,
                                                   int threshold, const std::vector<MatchHit>& hits) {
  // Checked before the hits, so a pair that does not fit gets this reason even when a clash is
  // known too.
  if (!OrientationsFit(client1, client2)) return {FailureKind::NotTheirType, "Why: they are not each other's type."};

  // The hit that took the most away and that the player can see; failing
  // that, whether anything took points away at all.
  const MatchHit* known = nullptr;
  bool anyLoss = false;
  for (const MatchHit& hit : hits) {
    if (hit.points >= 0) continue;
    anyLoss = true;
    // The strict comparison keeps the earlier hit on a tie. With -3 seen, -5 unseen and -4 seen,
    // the -4 is named; the -5 only sets anyLoss.
    if (Seen(client1, client2, hit) && (!known || hit.points < known->points)) known = &hit;
  }
  if (known) {
    const ClientInfo& holder = known->holder == 0 ? client1 : client2;
    const ClientInfo& other = known->holder == 0 ? client2 : client1;
    const PerkAffinity& feeling = FeelingOf(holder, *known);
    const std::string perk = feeling.perkData ? feeling.perkData->perkName : "";
    // Here known->other is a place among the other client's feelings, so their verb can be read
    // from it; in the line below the other client simply has the perk.
    if (known->kind == MatchHit::Kind::OppositeFeelings)
      return {FailureKind::KnownClash,
              fmt::format("Why: {0} {1} {2} and {3} {4} it ({5} points).", FirstName(holder), Verb(feeling.affinity),
                          perk, FirstName(other), Verb(other.perkAffinities[known->other].affinity), known->points)};
    return {FailureKind::KnownClash, fmt::format("Why: {0} {1} {2}, and {3} has it ({4} points).", FirstName(holder),
                                                 Verb(feeling.affinity), perk, FirstName(other), known->points)};
  }
  if (anyLoss)
    return {FailureKind::UnseenClash, "Why: something clashed between them that you have not learned yet."};

  // Expects a score under the threshold: 10 against 9 gives "1 point short", 10 against 7 gives "3
  // points short".
  const int missing = threshold - score;
  return {FailureKind::TooLittleInCommon,
          fmt::format("Why: not enough in common, {0} point{1} short of a match.", missing, missing == 1 ? "" : "s")};
}

ClientInfo MatchInsight::Revealed(const ClientInfo& client) {
  ClientInfo known = client;
  // Clamped at both ends: a negative count keeps nothing, and one beyond the list keeps it whole
  // rather than growing it with blank perks.
  known.selfPerks.resize(std::min(known.selfPerks.size(), size_t(std::max(0, client.showNumOfPerks[0]))));
  const size_t feelings = std::min(known.perkAffinities.size(), size_t(std::max(0, client.showNumOfPerks[1])));
  // Erased rather than resized because PerkAffinity has no default constructor, which resize needs
  // even to shrink. Cutting only the tail leaves the places of the kept entries as they were in
  // the full list.
  known.perkAffinities.erase(known.perkAffinities.begin() + long(feelings), known.perkAffinities.end());
  return known;
}

// Both this and anyClash can be true of one pair, and a hit worth 0 points counts for neither.
bool MatchInsight::Known::anyHit() const {
  return std::any_of(hits.begin(), hits.end(), [](const MatchHit& h) { return h.points > 0; });
}

bool MatchInsight::Known::anyClash() const {
  return std::any_of(hits.begin(), hits.end(), [](const MatchHit& h) { return h.points < 0; });
}

MatchInsight::Known MatchInsight::WhatIsKnown(const ClientManager& scoring, const ClientInfo& client1,
                                              const ClientInfo& client2) {
  Known known;
  // Scoring the cut-down copies keeps hidden entries out of the sum, and the hits' places still
  // hold for the full clients given to HitLine.
  known.score = scoring.MatchClient(Revealed(client1), Revealed(client2), known.hits);
  return known;
}

std::string MatchInsight::HitLine(const ClientInfo& client1, const ClientInfo& client2, const MatchHit& hit) {
  const ClientInfo& holder = hit.holder == 0 ? client1 : client2;
  const ClientInfo& other = hit.holder == 0 ? client2 : client1;
  const PerkAffinity& feeling = FeelingOf(holder, hit);
  const std::string perk = feeling.perkData ? feeling.perkData->perkName : "";
  // A negative number brings its own sign, so only gains need one added: 6 becomes "+6", -4 stays
  // "-4" and 0 stays "0".
  const std::string points = fmt::format("{0}{1}", hit.points > 0 ? "+" : "", hit.points);
  switch (hit.kind) {
    case MatchHit::Kind::FeelingMeetsPerk:
      return fmt::format("{0} {1} {2} {3}; {4} has it", points, FirstName(holder), Verb(feeling.affinity), perk,
                         FirstName(other));
    case MatchHit::Kind::SharedFeeling:
      return fmt::format("{0} {1} {2} {3}, as {4} does", points, FirstName(holder), Verb(feeling.affinity), perk,
                         FirstName(other));
    case MatchHit::Kind::OppositeFeelings:
      return fmt::format("{0} {1} {2} {3}; {4} {5} it", points, FirstName(holder), Verb(feeling.affinity), perk,
                         FirstName(other), Verb(other.perkAffinities[hit.other].affinity));
  }
  return points;
}

std::string MatchInsight::FirstName(const ClientInfo& client) {
  // Without a blank, find gives npos and substr then returns the whole name.
  return client.clientName.substr(0, client.clientName.find(' '));
}
