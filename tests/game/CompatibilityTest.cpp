/*
 * Checks the score MatchClient gives a pair of clients. The orientations come first: a pair that
 * does not fit both ways gets -100 whatever its feelings say. A pair that fits gets 10, and each
 * client's feelings are held against the other's perks and feelings, with an increment that grows
 * with every further hit of the same sign. Both directions go into one sum, so the tests swap the
 * pair and expect the same number.
 */
#include <string>
#include <vector>

#include "tests/support/ScoringFixture.h"

namespace {

using Identity = ClientInfo::ClientIdentity;
using testsupport::Feeling;

// Scores hand-made pairs (testsupport::ScoringTest's settings).
using CompatibilityTest = testsupport::ScoringTest;

constexpr Identity M = Identity::Male, F = Identity::Female, NB = Identity::NonBinary, Bi = Identity::Bisexual,
                   Pan = Identity::Pansexual;

TEST_F(CompatibilityTest, OrientationsMustFitBothWays) {
  struct Case {
    Identity identity1, orientation1, identity2, orientation2;
    bool fits;
  };
  // Each case gives identity and orientation for one client, then for the other. {F, M, M, M}
  // fails on one side alone: the woman is drawn to men, but so is the man.
  const Case cases[] = {
      {M, F, F, M, true},     {M, F, M, F, false},  {F, F, F, F, true},    {M, Bi, F, M, true},
      {M, Bi, NB, Pan, false},  // nobody but a pansexual client is drawn to a non-binary one
      {NB, Pan, M, Bi, false},  {NB, Pan, F, Pan, true}, {NB, Pan, NB, Pan, true}, {F, M, M, M, false},
      {M, Pan, F, Bi, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(engine::EnumName(c.identity1) + "/" + engine::EnumName(c.orientation1) + " with " +
                 engine::EnumName(c.identity2) + "/" + engine::EnumName(c.orientation2));
    // Feelings that would score plenty never rescue a pair that does not fit.
    ClientInfo a = Client(c.identity1, c.orientation1, {"X"}, {{"X", Affinity::Ideal}});
    ClientInfo b = Client(c.identity2, c.orientation2, {"X"}, {{"X", Affinity::Ideal}});
    int score = manager->MatchClient(a, b);
    // With Ideal for a perk both own, each direction gets 5+1 for the perk and 4+2 for the shared
    // feeling, so a fitting pair scores 12 + 12 + 10 = 34.
    if (c.fits) EXPECT_GT(score, 10);
    else EXPECT_EQ(score, -100);
    EXPECT_EQ(manager->MatchClient(b, a), score);
  }
}

TEST_F(CompatibilityTest, PairScores) {
  struct Case {
    const char* what;
    std::vector<const char*> own1;
    std::vector<Feeling> feelings1;
    std::vector<const char*> own2;
    std::vector<Feeling> feelings2;
    int score;
  };
  // An own perk weighs 3 for Like or Dislike and 5 for Ideal or Hate; a shared or opposed feeling
  // weighs 2 or 4. Added to that is the running count of hits of that sign in that direction,
  // starting at 1, so Hate, Like, Dislike on own perks give -(5+1), +(3+1), -(3+2).
  const Case cases[] = {
      {"no feelings at all", {"A"}, {}, {"B"}, {}, 10},
      // 1 -> 2: Ideal X meets X, +5+1; Like Y shared, +2+2; Hate Z meets Z,
      // -(5+1): 4. 2 -> 1: Like Y shared, +2+1: 3.
      {"the worked example",
       {},
       {{"X", Affinity::Ideal}, {"Y", Affinity::Like}, {"Z", Affinity::Hate}},
       {"X", "Z"},
       {{"Y", Affinity::Like}},
       4 + 3 + 10},
      {"three likes on own perks grow 4, 5, 6",
       {},
       {{"A", Affinity::Like}, {"B", Affinity::Like}, {"C", Affinity::Like}},
       {"A", "B", "C"},
       {},
       15 + 10},
      // 1 -> 2: own perk +5+1, shared Ideal +4+2. 2 -> 1: shared Ideal +4+1.
      {"an own perk and a shared feeling both count", {}, {{"X", Affinity::Ideal}}, {"X"}, {{"X", Affinity::Ideal}}, 12 + 5 + 10},
      {"a dislike of an own perk", {}, {{"X", Affinity::Dislike}}, {"X"}, {}, -4 + 10},
      {"hates grow their cost", {}, {{"X", Affinity::Hate}, {"Y", Affinity::Hate}}, {"X", "Y"}, {}, -6 - 7 + 10},
      {"signs keep separate increments",
       {},
       {{"X", Affinity::Hate}, {"Y", Affinity::Like}, {"Z", Affinity::Dislike}},
       {"X", "Y", "Z"},
       {},
       -6 + 4 - 5 + 10},
      {"shared dislikes are a positive hit", {}, {{"X", Affinity::Dislike}}, {}, {{"X", Affinity::Dislike}}, 3 + 3 + 10},
      {"shared hates weigh level 2", {}, {{"X", Affinity::Hate}}, {}, {{"X", Affinity::Hate}}, 5 + 5 + 10},
      {"ideal against hate costs level 2", {}, {{"X", Affinity::Ideal}}, {}, {{"X", Affinity::Hate}}, -5 - 5 + 10},
      {"like against dislike costs level 1", {}, {{"X", Affinity::Like}}, {}, {{"X", Affinity::Dislike}}, -3 - 3 + 10},
      {"ideal against like changes nothing", {}, {{"X", Affinity::Ideal}}, {}, {{"X", Affinity::Like}}, 10},
      {"hate against dislike changes nothing", {}, {{"X", Affinity::Hate}}, {}, {{"X", Affinity::Dislike}}, 10},
      // 1 -> 2 meets the first of the target's two feelings about X (Like):
      // +3. 2 -> 1: Like X shared +3, then Dislike X against Like -(2+1).
      {"the target's first feeling about a perk decides",
       {},
       {{"X", Affinity::Like}},
       {},
       {{"X", Affinity::Like}, {"X", Affinity::Dislike}},
       3 + 0 + 10},
      {"names are case-sensitive", {}, {{"x", Affinity::Ideal}}, {"X"}, {{"X", Affinity::Ideal}}, 10},
      {"feelings about perks nobody has", {"A"}, {{"Q", Affinity::Hate}}, {"B"}, {{"R", Affinity::Ideal}}, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Orientations that fit keep -100 out of the way, so the score shows the feelings alone plus
    // 10.
    ClientInfo a = Client(F, M, c.own1, c.feelings1);
    ClientInfo b = Client(M, F, c.own2, c.feelings2);
    EXPECT_EQ(manager->MatchClient(a, b), c.score);
    EXPECT_EQ(manager->MatchClient(b, a), c.score);
  }
}

TEST_F(CompatibilityTest, IncrementsFollowTheSetting) {
  // A change to the setting counts from the next MatchClient call on the same manager. At 0 every
  // Like stays at 3.
  manager->incrementalMatchingPerks = 0;
  ClientInfo a = Client(F, M, {}, {{"A", Affinity::Like}, {"B", Affinity::Like}, {"C", Affinity::Like}});
  ClientInfo b = Client(M, F, {"A", "B", "C"});
  EXPECT_EQ(manager->MatchClient(a, b), 9 + 10);
  manager->incrementalMatchingPerks = 3;
  // The nth hit adds n times the setting: 6 + 9 + 12 + 10 = 37. The second client has no feelings,
  // so the other direction adds nothing.
  EXPECT_EQ(manager->MatchClient(a, b), (3 + 3) + (3 + 6) + (3 + 9) + 10);
}

}  // namespace
