// The line under a failed match: which kind of reason it gives, that it is
// true of the score, and that it never names a perk or a feeling the player
// has not seen.

#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "engine/core/RandomSource.h"
#include "game/ClientManager.h"
#include "game/GameManager.h"
#include "game/MatchInsight.h"
#include "tests/support/ScoringFixture.h"
#include "tests/support/ShippedGameFixture.h"

namespace {

using Identity = ClientInfo::ClientIdentity;
using Kind = MatchInsight::FailureKind;
using testsupport::Feeling;

// Pairs scored for real (testsupport::ScoringTest's settings), each client
// named and showing so many of its perks and feelings.
class MatchInsightTest : public testsupport::ScoringTest {
 protected:
  // Hides the base method of the same name and calls it for the perks and feelings. The seen
  // counts run from the front of each list and are not capped here, so callers must keep them
  // within the lists' sizes.
  ClientInfo Client(const char* name, Identity identity, Identity orientation, std::vector<const char*> own,
                    std::vector<Feeling> feelings, int perksSeen, int feelingsSeen) {
    ClientInfo c = ScoringTest::Client(identity, orientation, std::move(own), std::move(feelings));
    c.clientName = name;
    c.showNumOfPerks = {perksSeen, feelingsSeen};
    return c;
  }
  // Scores the pair first, because the explanation needs both the score and the hits that
  // MatchClient fills in. The 15 is the points a match needs; the score is not compared with it
  // here, so callers choose pairs that fail.
  MatchInsight::Failure Explain(const ClientInfo& a, const ClientInfo& b) {
    std::vector<MatchHit> hits;
    const int score = manager->MatchClient(a, b, hits);
    return MatchInsight::ExplainFailure(a, b, score, 15, hits);
  }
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
  // A clash counts as known only when both halves are seen: the feeling, and the perk or opposing
  // feeling it meets. In the row with Kindness and Smoker one perk of Ben is seen, which is
  // Kindness, so Anna's visible hate of Smoker still gives the unseen line. Where nothing adds or
  // takes points the score stays at 10, hence 5 short of 15.
  const Case cases[] = {
      {"a hate the player has seen, on a perk the player has seen",
       {}, {{"Smoker", Affinity::Hate}}, 0, 1, {"Smoker"}, {}, 1, 0,
       Kind::KnownClash, "Why: Anna hates Smoker, and Ben has it (-6 points)."},
      {"a dislike from the other side, both seen",
       {"Karaoke Star"}, {}, 1, 0, {}, {{"Karaoke Star", Affinity::Dislike}}, 0, 1,
       Kind::KnownClash, "Why: Ben dislikes Karaoke Star, and Anna has it (-4 points)."},
      {"the seen hit that takes the most away is named",
       {"Vegan", "Metalhead"}, {}, 2, 0, {}, {{"Vegan", Affinity::Dislike}, {"Metalhead", Affinity::Hate}}, 0, 2,
       Kind::KnownClash, "Why: Ben hates Metalhead, and Anna has it (-7 points)."},
      {"an ideal against a hate, both seen",
       {}, {{"Vegan", Affinity::Ideal}}, 0, 1, {}, {{"Vegan", Affinity::Hate}}, 0, 1,
       Kind::KnownClash, "Why: Anna idealises Vegan and Ben hates it (-5 points)."},
      {"a dislike against a like, both seen",
       {}, {{"Night Owl", Affinity::Dislike}}, 0, 1, {}, {{"Night Owl", Affinity::Like}}, 0, 1,
       Kind::KnownClash, "Why: Anna dislikes Night Owl and Ben likes it (-3 points)."},
      {"opposite feelings with one of them not yet learned",
       {}, {{"Vegan", Affinity::Ideal}}, 0, 1, {}, {{"Vegan", Affinity::Hate}}, 0, 0,
       Kind::UnseenClash, "Why: something clashed between them that you have not learned yet."},
      {"a hate not yet learned",
       {}, {{"Smoker", Affinity::Hate}}, 0, 0, {"Smoker"}, {}, 1, 0,
       Kind::UnseenClash, "Why: something clashed between them that you have not learned yet."},
      {"a seen hate on a perk not yet learned",
       {}, {{"Smoker", Affinity::Hate}}, 0, 1, {"Kindness", "Smoker"}, {}, 1, 0,
       Kind::UnseenClash, "Why: something clashed between them that you have not learned yet."},
      {"nothing against each other, not enough for each other",
       {"Kindness"}, {{"Vegan", Affinity::Like}}, 1, 1, {"Night Owl"}, {}, 1, 0,
       Kind::TooLittleInCommon, "Why: not enough in common, 5 points short of a match."},
      {"an ideal against a like is neither",
       {}, {{"Vegan", Affinity::Ideal}}, 0, 1, {}, {{"Vegan", Affinity::Like}}, 0, 1,
       Kind::TooLittleInCommon, "Why: not enough in common, 5 points short of a match."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ClientInfo anna = Client("Anna Berg", F, M, c.annaPerks, c.annaFeelings, c.annaPerksSeen, c.annaFeelingsSeen);
    ClientInfo ben = Client("Ben Ito", M, F, c.benPerks, c.benFeelings, c.benPerksSeen, c.benFeelingsSeen);
    MatchInsight::Failure failure = Explain(anna, ben);
    EXPECT_EQ(failure.kind, c.kind);
    // The whole line is compared, so the wording, the first name without the surname and the
    // points are all fixed by the table.
    EXPECT_EQ(failure.line, c.line);
  }
}

TEST_F(MatchInsightTest, APairWhoseOrientationsDoNotFitIsNotEachOthersType) {
  // Whatever their perks: a clash the player has seen does not matter here.
  ClientInfo anna = Client("Anna Berg", F, F, {}, {{"Smoker", Affinity::Hate}}, 0, 1);
  // Ben would accept Anna, but she is looking for a woman; one side that does not fit is enough.
  ClientInfo ben = Client("Ben Ito", M, Bi, {"Smoker"}, {}, 1, 0);
  EXPECT_FALSE(MatchInsight::OrientationsFit(anna, ben));
  MatchInsight::Failure failure = Explain(anna, ben);
  // Anna's hate and Ben's perk are both seen, which gives a known clash in the first row of the
  // table above. Orientation has to be decided before any clash.
  EXPECT_EQ(failure.kind, Kind::NotTheirType);
  EXPECT_EQ(failure.line, "Why: they are not each other's type.");
}

TEST_F(MatchInsightTest, NoLineEverNamesAPerkOrFeelingThePlayerHasNotSeen) {
  // Every way of showing part of two clients who clash over two perks and
  // share another: whatever the line says, every perk it names was seen.
  const char* names[] = {"Smoker", "Vinyl Collector", "Kindness", "Night Owl", "Vegan"};
  // Runs through 3 x 4 x 3 x 4 = 144 states. The limits are the sizes of the lists below, two
  // perks and three feelings each, so the reveal counts never exceed them.
  for (int annaPerks = 0; annaPerks <= 2; ++annaPerks)
    for (int annaFeelings = 0; annaFeelings <= 3; ++annaFeelings)
      for (int benPerks = 0; benPerks <= 2; ++benPerks)
        for (int benFeelings = 0; benFeelings <= 3; ++benFeelings) {
          ClientInfo anna = Client("Anna Berg", F, M, {"Kindness", "Vinyl Collector"},
                                   {{"Night Owl", Affinity::Like}, {"Smoker", Affinity::Hate}, {"Vegan", Affinity::Ideal}},
                                   annaPerks, annaFeelings);
          ClientInfo ben = Client("Ben Ito", M, F, {"Night Owl", "Smoker"},
                                  {{"Vinyl Collector", Affinity::Dislike}, {"Kindness", Affinity::Ideal},
                                   {"Vegan", Affinity::Hate}},
                                  benPerks, benFeelings);
          const std::string line = Explain(anna, ben).line;
          SCOPED_TRACE(line);
          // Each of the five names sits on both clients, as a perk or as a feeling, and must be
          // revealed on both before a line may use it. Smoker is Anna's second feeling and Ben's
          // second perk, so it needs at least two of each.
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
          // A line that names no perk passes; only names that do appear are checked.
          for (const char* perk : names)
            if (line.find(perk) != std::string::npos) { EXPECT_TRUE(seen(perk)) << perk << " was named unseen"; }
        }
}

// Generated pairs of the shipped game, shown in every state of learning a
// player can reach: the reason under each failure is checked against the
// pair itself.
class FailureReasonTest : public testsupport::ShippedGameTest {};

// Whether anything between the two takes points away, found from the pair
// alone: a dislike or a hate meeting the other's own perk, or opposite
// feelings (an ideal against a hate, a like against a dislike) about a perk,
// the other's first feeling about it being the one compared.
bool SomethingTakesAway(const ClientInfo& a, const ClientInfo& b) {
  // Looks from one side only: the source's feelings against the target's perks and feelings. The
  // caller runs it both ways, since a dislike is found only from the side that holds it.
  auto oneWay = [](const ClientInfo& source, const ClientInfo& target) {
    for (const PerkAffinity& f : source.perkAffinities) {
      const std::string& perk = f.perkData->perkName;
      const bool negative = f.affinity == Affinity::Dislike || f.affinity == Affinity::Hate;
      for (const PerkData* own : target.selfPerks)
        if (negative && own->perkName == perk) return true;
      for (const PerkAffinity& g : target.perkAffinities) {
        if (g.perkData->perkName != perk) continue;
        // Joining the two values with a bitwise or makes the order irrelevant: ideal against hate
        // gives the same result as hate against ideal. It relies on no other pair of feelings
        // giving the same value.
        const int pair = int(f.affinity) | int(g.affinity);
        if (pair == (int(Affinity::Ideal) | int(Affinity::Hate)) || pair == (int(Affinity::Like) | int(Affinity::Dislike)))
          return true;
        // Only the target's first feeling about the perk is compared. If that is a like and a
        // later one a hate, an ideal on the source's side finds nothing from this direction.
        break;
      }
    }
    return false;
  };
  return oneWay(a, b) || oneWay(b, a);
}

TEST_F(FailureReasonTest, EveryReasonIsTrueOfTheScore) {
  // A fatal failure inside a helper only returns from that helper; this wrapper stops the test as
  // well, before the managers are used.
  ASSERT_NO_FATAL_FAILURE(LoadMainScene());
  engine().Step();
  GameManager& game = *GameManager::instance();
  ClientManager& clients = *game.clientManager;
  // Read from the game instead of written as a number, so the test follows the shipped setting.
  const int threshold = game.matchmakePointReq;
  int failures = 0, clashes = 0, unseen = 0, short_ = 0;
  for (uint64_t seed = 1; seed <= 150; ++seed) {
    // Seeded before the deal, so the seed in a failure's trace points to the deal that caused it.
    engine().random().Seed(seed);
    clients.InitializeGame();
    for (int i = 0; i < 4; ++i) clients.AddNewClient();
    const auto roster = clients.GetAllClientsForUI();
    for (size_t i = 0; i < roster.size(); ++i)
      for (size_t j = i + 1; j < roster.size(); ++j) {
        // Copies, so the reveal counts set for this pair do not reach the roster or the next pair.
        ClientInfo a = *roster[i], b = *roster[j];
        // What the player has learned of each, drawn anew for every pair.
        for (ClientInfo* c : {&a, &b})
          c->showNumOfPerks = {engine::Random::Range(0, int(c->selfPerks.size()) + 1),
                               engine::Random::Range(0, int(c->perkAffinities.size()) + 1)};
        std::vector<MatchHit> hits;
        const int score = clients.MatchClient(a, b, hits);
        SCOPED_TRACE(fmt::format("seed {}, {} and {}, score {}", seed, a.clientName, b.clientName, score));
        const bool fit = MatchInsight::OrientationsFit(a, b);
        // The sum is checked for pairs that reach the threshold too, since those are skipped only
        // afterwards. It starts from the same 10 as any pair: hits of +6 and -4 must mean a score
        // of 12. Pairs whose orientations do not fit are left out of it.
        if (fit) {
          int sum = 10;
          for (const MatchHit& h : hits) sum += h.points;
          ASSERT_EQ(sum, score) << "the hits account for the whole score";
        }
        if (score >= threshold) continue;
        ++failures;
        const MatchInsight::Failure failure = MatchInsight::ExplainFailure(a, b, score, threshold, hits);
        SCOPED_TRACE(failure.line);
        if (!fit) {
          EXPECT_EQ(failure.kind, Kind::NotTheirType);
          continue;
        }
        // Worked out from the perks and feelings alone, without the hits, so a clash the scoring
        // failed to report would show up here.
        const bool takesAway = SomethingTakesAway(a, b);
        switch (failure.kind) {
          case Kind::NotTheirType: ADD_FAILURE() << "their orientations fit"; break;
          case Kind::TooLittleInCommon:
            ++short_;
            // Holds for hidden clashes as well: if anything took points away, the reason must be
            // one of the two clash kinds, even when the player cannot be told what it was.
            EXPECT_FALSE(takesAway) << "a clash sank this pair";
            // The singular is used for exactly one point: with a threshold of 15, a score of 14
            // gives "1 point short" and 13 gives "2 points short".
            EXPECT_EQ(failure.line, fmt::format("Why: not enough in common, {0} point{1} short of a match.",
                                                threshold - score, threshold - score == 1 ? "" : "s"));
            break;
          case Kind::UnseenClash: {
            ++unseen;
            EXPECT_TRUE(takesAway);
            // If any hit that cost points were fully seen, the line should have named it instead
            // of calling the clash unlearned.
            for (const MatchHit& h : hits) EXPECT_FALSE(h.points < 0 && MatchInsight::Seen(a, b, h));
            break;
          }
          case Kind::KnownClash: {
            ++clashes;
            EXPECT_TRUE(takesAway);
            // The line names a seen hit that took points away, with its points.
            bool named = false;
            for (const MatchHit& h : hits) {
              // The holder is 0 for the first client passed to MatchClient and otherwise the
              // second, so the pair must keep the same order in every call. The feeling is an
              // index into that holder's own list.
              const ClientInfo& holder = h.holder == 0 ? a : b;
              const std::string feeling = fmt::format("{0} {1} {2}", MatchInsight::FirstName(holder),
                                                      MatchInsight::Verb(holder.perkAffinities[h.feeling].affinity),
                                                      holder.perkAffinities[h.feeling].perkData->perkName);
              // The conditions must hold for one and the same hit, so the feeling of one hit
              // printed with the points of another does not pass unless their points are equal.
              // Which seen hit is chosen is not checked here; the table test above covers that.
              named = named || (h.points < 0 && MatchInsight::Seen(a, b, h) &&
                                failure.line.find(feeling) != std::string::npos &&
                                failure.line.find(fmt::format("({0} points)", h.points)) != std::string::npos);
            }
            EXPECT_TRUE(named);
            break;
          }
        }
      }
  }
  // The deals give every kind of reason many times over.
  EXPECT_GT(failures, 1000);
  // Without these lower limits the test would still pass if a branch of the switch were never
  // reached. Pairs that do not fit count only towards the total of failures.
  EXPECT_GT(clashes, 50);
  EXPECT_GT(unseen, 50);
  EXPECT_GT(short_, 50);
}

}  // namespace
