// What the saved game accepts is exactly what the game can make: every
// client the generator and the interviews produce continues, and a value
// the game never reaches is damage, however sound the file's bytes.

#include <algorithm>
#include <array>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "game/ClientManager.h"
#include "game/GameLimits.h"
#include "game/GameManager.h"
#include "game/SavedGame.h"
#include "korvane/core/FileSerializer.h"
#include "korvane/core/ProfileFileFormat.h"
#include "korvane/core/StatisticsManager.h"
#include "tests/game/PlayFixture.h"

namespace {

using Korvane::ProfileFileFormat;

class SavedGameRangesTest : public playtest::PlayTest {
 protected:
  void SetUp() override {
    playtest::PlayTest::SetUp();
    Click("Start");
    CloseCard();
    roster = GameManager::instance()->clientManager.get();
    ASSERT_NE(roster, nullptr);
    ASSERT_EQ(Korvane::FileSerializer::LoadFile(SavedGame::kFileName, good), Korvane::FileSerializer::LoadOutcome::Loaded);
  }

  // The saved game's bytes read back, or the loader's complaint.
  static ProfileFileFormat::Verdict RoundTrip(const SavedGame& game, SavedGame& back, std::string& error) {
    return ProfileFileFormat::Decode(ProfileFileFormat::Encode(game), back, error);
  }

  ClientManager* roster = nullptr;
  SavedGame good;  // the game just started, as saved
};

// Thousands of clients over many seeds and a whole game of days each: a
// client found every day, and every day one more of each client's perks or
// feelings learned, as an interview learns it. The roster goes through the
// saved game's bytes and back onto the roster unchanged at the start, in
// the middle, at the end and once everything is known. The shipped
// catalogue gives some clients fewer feelings than they start knowing.
TEST_F(SavedGameRangesTest, EveryClientTheGameMakesContinuesAtEveryStageOfItsInterviews) {
  int made = 0, knownPastTheEnd = 0, roundTrips = 0;
  auto roundTrip = [&](uint64_t seed, int day) {
    SCOPED_TRACE(fmt::format("seed {}, day {}", seed, day));
    SavedGame game = good;
    game.currentDay = std::min(day, 29);
    game.clientIdCount = roster->clientIdCount;
    game.clients = roster->SaveRoster();
    game.records->interviewedClients.clear();
    SavedGame back;
    std::string error;
    ASSERT_EQ(RoundTrip(game, back, error), ProfileFileFormat::Verdict::Good) << error;
    ASSERT_EQ(back, game);
    std::vector<std::shared_ptr<ClientInfo>> loaded;
    std::string problem;
    ASSERT_TRUE(roster->LoadRoster(back.clients, loaded, problem)) << problem;
    ASSERT_EQ(loaded.size(), roster->clientList.size());
    for (size_t i = 0; i < loaded.size(); ++i) {
      EXPECT_EQ(loaded[i]->showNumOfPerks, roster->clientList[i]->showNumOfPerks);
      EXPECT_EQ(loaded[i]->ToString(), roster->clientList[i]->ToString());
    }
    ++roundTrips;
  };
  // One more of either list, own perks first on even days, as an interview
  // picks the other list when one is all known.
  auto interviewEveryone = [&](int day) {
    bool learned = false;
    for (const auto& c : roster->clientList) {
      const size_t first = size_t(day % 2), second = 1 - first;
      if (!c->showedAllPerks(int32_t(first))) c->showNumOfPerks[first] += 1;
      else if (!c->showedAllPerks(int32_t(second))) c->showNumOfPerks[second] += 1;
      else continue;
      learned = true;
    }
    return learned;
  };
  for (uint64_t seed = 1; seed <= 80; ++seed) {
    engine().random().Seed(seed);
    roster->InitializeGame();
    ASSERT_NO_FATAL_FAILURE(roundTrip(seed, 1));
    int day = 1;
    for (; day < 30; ++day) {
      roster->AddNewClient();
      interviewEveryone(day);
      if (day == 15 || day == 29) {
        ASSERT_NO_FATAL_FAILURE(roundTrip(seed, day));
      }
    }
    while (interviewEveryone(day)) ++day;
    ASSERT_NO_FATAL_FAILURE(roundTrip(seed, day));
    for (const auto& c : roster->clientList) {
      ++made;
      if (size_t(c->showNumOfPerks[1]) > c->perkAffinities.size()) ++knownPastTheEnd;
    }
  }
  EXPECT_GE(made, 2500);
  EXPECT_EQ(roundTrips, 80 * 4);
  // The case the loader once refused is among them.
  EXPECT_GT(knownPastTheEnd, 0);
}

// Counts no draw and no interview can give stay damage.
TEST_F(SavedGameRangesTest, RevealedCountsTheGameNeverGivesAreRefused) {
  ASSERT_FALSE(good.clients.empty());
  SavedGame::Client base = good.clients[0];
  base.selfPerks = {base.selfPerks.at(0), base.selfPerks.at(1)};
  base.perkAffinities.resize(std::min<size_t>(base.perkAffinities.size(), 1));
  ASSERT_EQ(base.perkAffinities.size(), 1u) << "the first client has no feeling";
  struct Case {
    std::array<int32_t, 2> shown;
    bool accepted;
  };
  // Two own perks, one feeling: own perks start 1 or 2 known, feelings 2 to 4.
  const Case cases[] = {
      {{1, 2}, true},   {{2, 4}, true},   {{2, 3}, true},    {{0, 2}, false}, {{3, 2}, false},
      {{1, 1}, false},  {{1, 5}, false},  {{-1, 2}, false},  {{1, -2}, false},
      {{1, std::numeric_limits<int32_t>::max()}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(fmt::format("{} own perks and {} feelings known", c.shown[0], c.shown[1]));
    SavedGame game = good;
    game.clients = {base};
    game.clients[0].showNumOfPerks = c.shown;
    SavedGame back;
    std::string error;
    EXPECT_EQ(RoundTrip(game, back, error) == ProfileFileFormat::Verdict::Good, c.accepted) << error;
    if (!c.accepted) {
      EXPECT_NE(error.find("revealed"), std::string::npos) << error;
    }
  }
}

// The numbers of the saved game at the ends of what a game can reach, and
// one step beyond: from the longest tuning (365 days, 50 clients to start,
// 1000 reputation a match, 100 satisfaction) and the game's own draws.
TEST_F(SavedGameRangesTest, EveryNumberIsRefusedBeyondTheRangeAGameCanReach) {
  constexpr int32_t kTop = std::numeric_limits<int32_t>::max();
  struct Case {
    const char* what;
    std::function<void(SavedGame&)> change;
    const char* problem;  // null: it loads
  };
  auto lastDay = [](SavedGame& g) { g.currentDay = GameLimits::kLatestSavedDay; };
  const Case cases[] = {
      {"the last day a game is saved on", lastDay, nullptr},
      {"the day after", [](SavedGame& g) { g.currentDay = GameLimits::kLatestSavedDay + 1; },
       "the saved game is on day 365, not between 1 and 364"},
      {"the top day of the type", [](SavedGame& g) { g.currentDay = kTop; }, "on day 2147483647"},
      {"day 0", [](SavedGame& g) { g.currentDay = 0; }, "on day 0"},
      {"a match every day at the most reputation",
       [&](SavedGame& g) {
         lastDay(g);
         g.successfulMatches = g.currentDay - 1;
         g.reputation = 50 + 1000 * (g.currentDay - 1);
       },
       nullptr},
      {"more matches than days", [](SavedGame& g) { g.successfulMatches = g.currentDay; },
       "'successfulMatches' is 1, not between 0 and 0"},
      {"more reputation than the days could earn", [](SavedGame& g) { g.reputation = 51; },
       "'reputation' is 51, not between 1 and 50"},
      {"the top reputation of the type", [&](SavedGame& g) { lastDay(g), g.reputation = kTop; },
       "'reputation' is 2147483647"},
      {"no reputation left", [](SavedGame& g) { g.reputation = 0; }, "'reputation' is 0"},
      {"the most clients a game can have given out, the last one on the roster",
       [&](SavedGame& g) {
         lastDay(g);
         g.clientIdCount = 50 + 2 * (g.currentDay - 1);
         g.clients[0].clientId = g.clientIdCount - 1;
       },
       nullptr},
      {"one client more", [](SavedGame& g) { g.clientIdCount = 51; }, "'clientIdCount' is 51, not between 1 and 50"},
      {"the top client identifier of the type",
       [](SavedGame& g) {
         g.clientIdCount = kTop;
         g.clients[0].clientId = kTop - 1;
       },
       "'clientIdCount' is 2147483647"},
      {"the most satisfaction", [](SavedGame& g) { g.clients[0].satisfactionPoint = 100; }, nullptr},
      {"more satisfaction", [](SavedGame& g) { g.clients[0].satisfactionPoint = 101; },
       "client 0 field 'satisfactionPoint' is 101, not between 1 and 100"},
      {"the top satisfaction of the type", [](SavedGame& g) { g.clients[0].satisfactionPoint = kTop; },
       "'satisfactionPoint' is 2147483647"},
      {"a client who should have left", [](SavedGame& g) { g.clients[0].satisfactionPoint = 0; },
       "'satisfactionPoint' is 0"},
      {"the youngest and the oldest",
       [](SavedGame& g) {
         g.clients[0].age = 21;
         g.clients[1].age = 49;
       },
       nullptr},
      {"too young", [](SavedGame& g) { g.clients[0].age = 20; }, "'age' is 20, not between 21 and 49"},
      {"too old", [](SavedGame& g) { g.clients[1].age = 50; }, "client 1 field 'age' is 50"},
      {"the best of earlier games at the statistic's limit",
       [](SavedGame& g) { g.records->mostMatchesBefore = Korvane::StatisticsManager::kHighest; }, nullptr},
      {"beyond the statistic's limit",
       [](SavedGame& g) { g.records->mostMatchesBefore = Korvane::StatisticsManager::kHighest + 1; },
       "'mostMatchesBefore' is 1000000001, above 1000000000"},
      {"the game's matches at the top of the type", [](SavedGame& g) { g.records->matches = kTop; },
       "'matches' is 2147483647, above"},
      {"the longest name the name lists give",
       [](SavedGame& g) { g.clients[0].clientName = std::string(GameLimits::kLongestClientName, 'n'); }, nullptr},
      {"a longer name", [](SavedGame& g) { g.clients[0].clientName = std::string(1000, 'n'); },
       "client 0 has a name of 1000 bytes"},
      {"a longer name among those who left",
       [](SavedGame& g) { g.leavingClients = {"Anna Kim", std::string(GameLimits::kLongestClientName + 1, 'n')}; },
       "leaving client 1 has a name of 130 bytes"},
      {"more clients left than were given out",
       [](SavedGame& g) { g.records->clientsLeft = g.clientIdCount + 1; }, "'clientsLeft' is 5, above 4"},
  };
  ASSERT_EQ(good.currentDay, 1);
  ASSERT_EQ(good.clientIdCount, 4);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SavedGame game = good;
    c.change(game);
    SavedGame back;
    std::string error;
    const ProfileFileFormat::Verdict verdict = RoundTrip(game, back, error);
    if (!c.problem) {
      EXPECT_EQ(verdict, ProfileFileFormat::Verdict::Good) << error;
      EXPECT_EQ(back, game);
    } else {
      EXPECT_EQ(verdict, ProfileFileFormat::Verdict::Damaged);
      EXPECT_NE(error.find(c.problem), std::string::npos) << error;
    }
  }
}

// A game saved at the far ends continues and plays its next day: the day,
// the reputation and the satisfaction count on from there (the sanitizer
// build fails on any overflow), and the game ends as its days are over.
TEST_F(SavedGameRangesTest, AGameSavedAtTheEndsOfItsRangesPlaysOn) {
  SavedGame game = good;
  game.currentDay = GameLimits::kLatestSavedDay;
  game.reputation = 50 + 1000 * (game.currentDay - 1);
  game.successfulMatches = game.currentDay - 1;
  for (SavedGame::Client& c : game.clients) c.satisfactionPoint = GameLimits::kMostSatisfaction;
  game.records->mostMatchesBefore = Korvane::StatisticsManager::kHighest;
  ASSERT_TRUE(Korvane::FileSerializer::SaveDataToFile(game, SavedGame::kFileName));
  Relaunch();
  Click("Continue");
  EXPECT_EQ(TextAt("UIRoot/InGameUIPanel/bar/dayText"), fmt::format("day {}", GameLimits::kLatestSavedDay));
  ASSERT_NO_FATAL_FAILURE(Search());
  // The shipped game lasts thirty days, so the next day ends it.
  EXPECT_TRUE(ShowsAnyUnder("UIRoot/EndGameUIPanel/"));
  EXPECT_TRUE(LogTexts(engine::LogLevel::Error).empty());
}

}  // namespace
