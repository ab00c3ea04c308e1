#pragma once

#include <string>

#include "game/ClientInfo.h"

// What the player could have known about a pair: whether their
// orientations let them fall for each other, and, after a failed match, one
// short line saying why it failed. Everything it says comes from what the
// screens have shown (the cards' orientations and the revealed perks and
// feelings); it never names a perk or a feeling the player has not seen.
class MatchInsight {
 public:
  enum class FailureKind {
    NotTheirType,       // the orientations do not fit
    KnownClash,         // a revealed dislike or hate meets a revealed perk
    UnseenClash,        // a dislike or hate met a perk, and one of the two is still hidden
    TooLittleInCommon,  // nothing against each other, not enough for each other
  };
  struct Failure {
    FailureKind kind;
    std::string line;
  };

  // Each is attracted to the other's identity.
  static bool OrientationsFit(const ClientInfo& client1, const ClientInfo& client2);

  // Why the pair scored below the threshold.
  static Failure ExplainFailure(const ClientInfo& client1, const ClientInfo& client2, int score, int threshold);

  // The first name: the full name up to its first blank.
  static std::string FirstName(const ClientInfo& client);
};
