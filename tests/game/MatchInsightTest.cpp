// The line under a failed match: which kind of reason it gives, and that
// it never names a perk or a feeling the player has not seen.

#include <deque>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/MatchInsight.h"

namespace {

using Identity = ClientInfo::ClientIdentity;
using Kind = MatchInsight::FailureKind;

// Client() turns this into a perkAffinities entry that points at a PerkData record made for it.
struct Feeling {
  const char* perk;
  Affinity affinity;
};

class MatchInsightTest : public ::testing::Test {
 protected:
  // Perks meet by name only, so each client gets records of its own.
  ClientInfo Client(const char* name, Identity identity, Identity orientation, std::vector<const char*> own,
                    std::vector<Feeling> feelings, int perksSeen, int feelingsSeen) {
    // The two numbers in showNumOfPerks are prefix lengths: index 0 says how many of selfPerks the
    // player has seen, index 1 how many of perkAffinities. The order in which a test lists perks
    // and feelings therefore decides which ones are seen, and a count must not exceed the length
    // of its list.
    ClientInfo c;
    c.clientName = name;
    c.identity = identity;
    c.orientation = orientation;
    for (const char* perk : own) c.selfPerks.push_back(Perk(perk));
    for (const Feeling& f : feelings) c.perkAffinities.emplace_back(Perk(f.perk), f.affinity);
    c.showNumOfPerks = {perksSeen, feelingsSeen};
    return c;
  }
  PerkData* Perk(const char* name) {
    records.emplace_back();
    records.back().perkName = name;
    return &records.back();
  }
  // The clients hold pointers into this container. Growing a deque at its end leaves references to
  // its elements valid, whereas a vector could reallocate and leave them dangling.
  std::deque<PerkData> records;
};

constexpr Identity M = Identity::Male, F = Identity::Female, Bi = Identity::Bisexual;

TEST_F(MatchInsightTest, EachKindOfFailureGetsItsOwnLine) {
  struct Case {
    const char* what;
    std::vector<const char*> annaPerks;
    std::vector<Feeling> annaFeelings;
    int annaPerksSeen, annaFeelingsSeen;
    std::vector<const char*> benPerks;
    std::vector<Feeling> benFeelings;
    int benPerksSeen, benFeelingsSeen;
    Kind kind;
    std::string line;
  };
  // A clash needs a feeling on one side and the same perk on the other, and it is named when both
  // lie within the seen counts. In the fifth case Ben's count of 1 covers Kindness but not Smoker,
  // so Anna's seen hate still gives UnseenClash. In the third the hate stands second in Ben's
  // list, so strength and not list order must pick the clash.
  const Case cases[] = {
      {"a hate the player has seen, on a perk the player has seen",
       {}, {{"Smoker", Affinity::Hate}}, 0, 1, {"Smoker"}, {}, 1, 0,
       Kind::KnownClash, "Why: Anna hates Smoker, and Ben has it."},
      {"a dislike from the other side, both seen",
       {"Karaoke Star"}, {}, 1, 0, {}, {{"Karaoke Star", Affinity::Dislike}}, 0, 1,
       Kind::KnownClash, "Why: Ben dislikes Karaoke Star, and Anna has it."},
      {"a seen hate beats a seen dislike",
       {"Vegan", "Metalhead"}, {}, 2, 0, {}, {{"Vegan", Affinity::Dislike}, {"Metalhead", Affinity::Hate}}, 0, 2,
       Kind::KnownClash, "Why: Ben hates Metalhead, and Anna has it."},
      {"a hate not yet learned",
       {}, {{"Smoker", Affinity::Hate}}, 0, 0, {"Smoker"}, {}, 1, 0,
       Kind::UnseenClash, "Why: something clashed between them that you have not learned yet."},
      {"a seen hate on a perk not yet learned",
       {}, {{"Smoker", Affinity::Hate}}, 0, 1, {"Kindness", "Smoker"}, {}, 1, 0,
       Kind::UnseenClash, "Why: something clashed between them that you have not learned yet."},
      {"nothing against each other, not enough for each other",
       {"Kindness"}, {{"Vegan", Affinity::Like}}, 1, 1, {"Night Owl"}, {}, 1, 0,
       Kind::TooLittleInCommon, "Why: not enough in common, 5 points short of a match."},
      {"shared dislikes are common ground, not a clash",
       {}, {{"Smoker", Affinity::Dislike}}, 0, 0, {}, {{"Smoker", Affinity::Dislike}}, 0, 0,
       Kind::TooLittleInCommon, "Why: not enough in common, 5 points short of a match."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ClientInfo anna = Client("Anna Berg", F, M, c.annaPerks, c.annaFeelings, c.annaPerksSeen, c.annaFeelingsSeen);
    ClientInfo ben = Client("Ben Ito", M, F, c.benPerks, c.benFeelings, c.benPerksSeen, c.benFeelingsSeen);
    // A score of 10 against the 15 needed gives the "5 points short" of the last two cases.
    MatchInsight::Failure failure = MatchInsight::ExplainFailure(anna, ben, 10, 15);
    EXPECT_EQ(failure.kind, c.kind);
    EXPECT_EQ(failure.line, c.line);
  }
}

// Anna's orientation F does not match Ben's identity M, and one side that does not fit is enough.
// The seen hate and the score of -100 are there to be overruled by that.
TEST_F(MatchInsightTest, APairWhoseOrientationsDoNotFitIsNotEachOthersType) {
  // Whatever their perks: a clash the player has seen does not matter here.
  ClientInfo anna = Client("Anna Berg", F, F, {}, {{"Smoker", Affinity::Hate}}, 0, 1);
  ClientInfo ben = Client("Ben Ito", M, Bi, {"Smoker"}, {}, 1, 0);
  EXPECT_FALSE(MatchInsight::OrientationsFit(anna, ben));
  MatchInsight::Failure failure = MatchInsight::ExplainFailure(anna, ben, -100, 15);
  EXPECT_EQ(failure.kind, Kind::NotTheirType);
  EXPECT_EQ(failure.line, "Why: they are not each other's type.");
}

// 15 - 14 leaves a shortfall of 1, the one value for which the line must say "point" and not
// "points".
TEST_F(MatchInsightTest, TheShortfallCountsOnePointInTheSingular) {
  ClientInfo anna = Client("Anna Berg", F, M, {}, {}, 0, 0);
  ClientInfo ben = Client("Ben Ito", M, F, {}, {}, 0, 0);
  EXPECT_EQ(MatchInsight::ExplainFailure(anna, ben, 14, 15).line, "Why: not enough in common, 1 point short of a match.");
}

TEST_F(MatchInsightTest, NoLineEverNamesAPerkOrFeelingThePlayerHasNotSeen) {
  // Every way of showing part of two clients who clash over one perk and
  // share another: whatever the line says, every perk it names was seen.
  const char* names[] = {"Smoker", "Vinyl Collector", "Kindness", "Night Owl"};
  // Each count runs from 0 to 2, the full length of its list, which makes 3 * 3 * 3 * 3 = 81
  // pairs.
  for (int annaPerks = 0; annaPerks <= 2; ++annaPerks)
    for (int annaFeelings = 0; annaFeelings <= 2; ++annaFeelings)
      for (int benPerks = 0; benPerks <= 2; ++benPerks)
        for (int benFeelings = 0; benFeelings <= 2; ++benFeelings) {
          ClientInfo anna = Client("Anna Berg", F, M, {"Kindness", "Vinyl Collector"},
                                   {{"Night Owl", Affinity::Like}, {"Smoker", Affinity::Hate}}, annaPerks, annaFeelings);
          ClientInfo ben = Client("Ben Ito", M, F, {"Night Owl", "Smoker"},
                                  {{"Vinyl Collector", Affinity::Dislike}, {"Kindness", Affinity::Ideal}}, benPerks,
                                  benFeelings);
          const std::string line = MatchInsight::ExplainFailure(anna, ben, 5, 15).line;
          SCOPED_TRACE(line);
          // Each perk here belongs to one client and is felt about by the other, so naming it
          // gives away both facts. Smoker is second in Anna's feelings and second in Ben's perks,
          // so it counts as seen only when annaFeelings and benPerks are both 2.
          auto seen = [&](const char* perk) {
            auto in = [&](const ClientInfo& c) {
              for (int i = 0; i < c.showNumOfPerks[0]; ++i)
                if (c.selfPerks[size_t(i)]->perkName == perk) return true;
              for (int i = 0; i < c.showNumOfPerks[1]; ++i)
                if (c.perkAffinities[size_t(i)].perkData->perkName == perk) return true;
              return false;
            };
            return in(anna) && in(ben);
          };
          // A line that names no perk passes, so this loop looks for leaks and not for the right
          // kind of line.
          for (const char* perk : names)
            if (line.find(perk) != std::string::npos) { EXPECT_TRUE(seen(perk)) << perk << " was named unseen"; }
        }
}

}  // namespace
