// What the saved game accepts is exactly what the game can make: every
// client the generator and the interviews produce continues, and a value
// the game never reaches is damage, however sound the file's bytes.

#include <algorithm>
#include <array>
#include <limits>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "game/ClientManager.h"
#include "game/GameManager.h"
#include "game/SavedGame.h"
#include "korvane/core/FileSerializer.h"
#include "korvane/core/ProfileFileFormat.h"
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
      if (day == 15 || day == 29) ASSERT_NO_FATAL_FAILURE(roundTrip(seed, day));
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

}  // namespace
