#pragma once

#include <string>
#include <vector>

#include "game/ClientInfo.h"
#include "game/MatchHit.h"

// What the player could have known about a pair: whether their
// orientations let them fall for each other; before a match, what the
// perks and feelings learned of both add up to (WhatIsKnown: the partner
// list marks a known hit or clash with it, the confirmation sheet lists the
// hits and their sum); and, after a failed match, one short line saying why
// it failed. The line is drawn from the hits the score counted
// (ClientManager::MatchClient reports them), so it is always true of the
// score; what it names comes from what the screens have shown (the cards'
// orientations and the revealed perks and feelings), and it never names a
// perk or a feeling the player has not seen.
class ClientManager;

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
  static bool Seen(const ClientInfo& client1, const ClientInfo& client2, const MatchHit& hit);
  // "hates", "likes", ...: a feeling as a verb.
  static std::string Verb(Affinity affinity);

  // A client as the profile shows them: only the perks and feelings learned
  // (the first ones of each list, as interviews reveal them in order).
  static ClientInfo Revealed(const ClientInfo& client);
  // What the player can add up of a pair from what was learned of both:
  // the score of the revealed profiles and its hits, each worth what it
  // adds among the known ones alone (a hit's places are those of the full
  // lists). Nothing not yet learned moves it.
  struct Known {
    int score = 0;
    std::vector<MatchHit> hits;
    bool anyHit() const;
    bool anyClash() const;
  };
  static Known WhatIsKnown(const ClientManager& scoring, const ClientInfo& client1, const ClientInfo& client2);
  // One hit in words, "+6 Ana idealises Vegan; Ben has it", its points first.
  static std::string HitLine(const ClientInfo& client1, const ClientInfo& client2, const MatchHit& hit);

  // The first name: the full name up to its first blank.
  static std::string FirstName(const ClientInfo& client);
};
