#pragma once

#include <string>
#include <vector>

#include "game/ClientInfo.h"
#include "game/MatchHit.h"

// What the player could have known about a pair: whether their
// orientations let them fall for each other, and, after a failed match, one
// short line saying why it failed. The line is drawn from the hits the
// score counted (ClientManager::MatchClient reports them), so it is always
// true of the score; what it names comes from what the screens have shown
// (the cards' orientations and the revealed perks and feelings), and it
// never names a perk or a feeling the player has not seen.
class MatchInsight {
 public:
  enum class FailureKind {
    NotTheirType,       // the orientations do not fit
    KnownClash,         // a hit that took points away, both of its sides revealed
    UnseenClash,        // something took points away, and each such hit has a side still hidden
    TooLittleInCommon,  // nothing took points away, and what they have is not enough
  };
  struct Failure {
    FailureKind kind;
    std::string line;
  };

  // Each is attracted to the other's identity.
  static bool OrientationsFit(const ClientInfo& client1, const ClientInfo& client2);

  // Why the pair scored below the threshold: `score` and `hits` are what
  // MatchClient gave for them.
  static Failure ExplainFailure(const ClientInfo& client1, const ClientInfo& client2, int score, int threshold,
                                const std::vector<MatchHit>& hits);
  // Whether the player has seen both sides of a hit: the holder's feeling
  // and the other's perk or feeling.
  static bool Known(const ClientInfo& client1, const ClientInfo& client2, const MatchHit& hit);
  // "hates", "likes", ...: a feeling as a verb.
  static std::string Verb(Affinity affinity);

  // The first name: the full name up to its first blank.
  static std::string FirstName(const ClientInfo& client);
};
