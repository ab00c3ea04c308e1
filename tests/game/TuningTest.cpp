// The production tuning of the shipped scene, played by two kinds of
// player for a number of seeded games: one who interviews before matching
// and only matches what the profiles make look promising, and one who
// matches blind. The first must mostly win, the second must lose.
//
// The players act on what the screens would show them (orientations on the
// cards, the perks and feelings revealed so far) and on what a player can
// count (how many days each client has waited); they call the controller
// directly so that a few dozen games stay quick.

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "game/ClientManager.h"
#include "game/DayManager.h"
#include "game/GameManager.h"
#include "game/ReputationManager.h"
#include "tests/support/ShippedGameFixture.h"

namespace {

using ClientPtr = std::shared_ptr<ClientInfo>;

// A client as the laptop's profile shows it: only what was revealed.
ClientInfo Revealed(const ClientInfo& client) {
  ClientInfo known = client;
  known.selfPerks.resize(std::min(known.selfPerks.size(), size_t(std::max(0, client.showNumOfPerks[0]))));
  const size_t feelings = std::min(known.perkAffinities.size(), size_t(std::max(0, client.showNumOfPerks[1])));
  known.perkAffinities.erase(known.perkAffinities.begin() + long(feelings), known.perkAffinities.end());
  return known;
}

bool OrientationsFit(const ClientInfo& a, const ClientInfo& b) {
  return (int(a.orientation) & int(b.identity)) && (int(b.orientation) & int(a.identity));
}

class TuningTest : public testsupport::ShippedGameTest {
 protected:
  static constexpr int kGames = 20;

  engine::EngineOptions Options() override {
    engine::EngineOptions o = ShippedGameTest::Options();
    o.development = false;
    return o;
  }
  void SetUp() override {
    ShippedGameTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(LoadMainScene());
    engine().Step();
    game = GameManager::instance().get();
    clients = game->clientManager.get();
  }

  struct Outcome {
    int wins = 0;
    int matches = 0;
  };

  template <class Policy>
  Outcome Play(Policy policy) {
    Outcome outcome;
    for (int g = 0; g < kGames; ++g) {
      ClearLog();
      game->InitializeGame();
      engine().Step();  // the card's first frame
      waitingSince.clear();
      while (!game->endGame) {
        const int day = game->dayManager->currentDay();
        for (const ClientPtr& c : clients->GetAllClientsForUI()) waitingSince.emplace(c->clientId, day);
        policy(day);
      }
      if (game->reputationManager->reputation() > 0) ++outcome.wins;
      outcome.matches += game->successfulMatches;
    }
    return outcome;
  }
  int Waited(const ClientPtr& c, int day) { return day - waitingSince[c->clientId]; }
  void Touched(const ClientPtr& c, int day) { waitingSince[c->clientId] = day + 1; }

  GameManager* game = nullptr;
  ClientManager* clients = nullptr;
  std::map<int, int> waitingSince;
};

TEST_F(TuningTest, AThoughtfulPlayerCanWinAndACarelessOneLoses) {
  // Interviews whoever would otherwise walk out, matches only a pair whose
  // revealed profiles clear the bar with room to spare, and otherwise learns
  // more about the most promising pair.
  Outcome thoughtful = Play([&](int day) {
    std::vector<ClientPtr> roster = clients->GetAllClientsForUI();
    const int patience = clients->startingSatisfactionPoint;
    ClientPtr urgent;
    for (const ClientPtr& c : roster)
      if (Waited(c, day) >= patience - 1 && (!urgent || Waited(c, day) > Waited(urgent, day))) urgent = c;

    int best = -1000;
    ClientPtr a, b;
    for (size_t i = 0; i < roster.size(); ++i)
      for (size_t j = i + 1; j < roster.size(); ++j)
        if (OrientationsFit(*roster[i], *roster[j])) {
          int estimate = clients->MatchClient(Revealed(*roster[i]), Revealed(*roster[j]));
          if (estimate > best) best = estimate, a = roster[i], b = roster[j];
        }
    if (a && best >= game->matchmakePointReq + 3) {
      Touched(a, day), Touched(b, day);
      game->MatchMake(a, b);
      return;
    }
    if (!urgent && roster.size() < 4) {
      game->SearchNewClients();
      return;
    }
    ClientPtr pick = urgent;
    int promise = -1000;
    for (size_t i = 0; i < roster.size() && !urgent; ++i)
      for (size_t j = 0; j < roster.size(); ++j) {
        if (i == j || !OrientationsFit(*roster[i], *roster[j])) continue;
        if (roster[i]->showedAllPerks(0) && roster[i]->showedAllPerks(1)) continue;
        int p = clients->MatchClient(Revealed(*roster[i]), Revealed(*roster[j])) * 4 + Waited(roster[i], day);
        if (p > promise) promise = p, pick = roster[i];
      }
    // Nothing left to learn about anyone promising: see the one who waited longest.
    if (!pick)
      for (const ClientPtr& c : roster)
        if (!pick || Waited(c, day) > Waited(pick, day)) pick = c;
    Touched(pick, day);
    game->Interview(pick);
  });

  // Never asks anyone anything: matches the first pair the cards say could
  // like each other, and searches when there is none.
  Outcome careless = Play([&](int day) {
    std::vector<ClientPtr> roster = clients->GetAllClientsForUI();
    for (size_t i = 0; i < roster.size(); ++i)
      for (size_t j = 0; j < roster.size(); ++j)
        if (i != j && OrientationsFit(*roster[i], *roster[j])) {
          Touched(roster[i], day), Touched(roster[j], day);
          game->MatchMake(roster[i], roster[j]);
          return;
        }
    game->SearchNewClients();
  });

  EXPECT_GE(thoughtful.wins, kGames * 4 / 5) << "of " << kGames;
  EXPECT_GT(thoughtful.matches, 0);
  EXPECT_LE(careless.wins, kGames / 10) << "of " << kGames;
}

}  // namespace
