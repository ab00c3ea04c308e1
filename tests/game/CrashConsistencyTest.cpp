// What a run leaves on disk wherever it stops: a scripted run of the shipped
// game (two games, one ended, one given up for a third, a quit) is stopped
// at every change it makes to the disk in turn, or finds the disk full or
// read-only from there on; the next run must find every file whole, the
// records and the saved game telling the same moment, Continue exactly when
// a game was in play, and at most the action under way lost.

#include <cerrno>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "engine/core/Clock.h"
#include "game/ClientManager.h"
#include "game/DayManager.h"
#include "game/GameManager.h"
#include "game/PlayerRecords.h"
#include "game/ReputationManager.h"
#include "korvane/core/Toolbox.h"
#include "tests/support/ShippedGameFixture.h"

namespace {

namespace fs = std::filesystem;

// What the player would find: the game they can continue (if any) and their
// records, the game's own counts included.
struct Moment {
  bool inGame = false;
  int day = 0, reputation = 0, matches = 0, clients = 0;
  std::map<std::string, int> statistics;
  std::set<std::string> reached;
  bool operator==(const Moment&) const = default;
};

std::string Describe(const Moment& m) {
  std::string out = m.inGame ? fmt::format("day {} rep {} matches {} clients {};", m.day, m.reputation, m.matches,
                                           m.clients)
                             : "no game;";
  for (const auto& [key, value] : m.statistics) out += fmt::format(" {}={}", key, value);
  for (const auto& key : m.reached) out += " +" + key;
  return out;
}

const char* const kCounts[] = {
    Statistic::gamesPlayed,   Statistic::gamesWon,           Statistic::gamesLost,          Statistic::matchesMade,
    Statistic::matchesFailed, Statistic::clientsInterviewed, Statistic::clientsFound,       Statistic::clientsLost,
    Statistic::bestReputation, Statistic::mostMatchesInGame, Statistic::winStreak,          Statistic::bestWinStreak,
    Statistic::strongMatches, Statistic::cleanWins,          Statistic::highReputationWins, Statistic::fullInterviewGames,
    Statistic::bestDailyRun,  Statistic::mostHeartsInGame};

// What stops the disk at the Nth change.
struct Fault {
  const char* what;
  bool dies;  // the run ends there; otherwise it plays on to its quit
  int errorNumber;
};

class CrashConsistencyTest : public testsupport::ShippedGameTest, public ::testing::WithParamInterface<Fault> {
 protected:
  void SetUp() override { EngineTest::SetUp(); }

  // A run on the same folder, on a fixed day, its storage stopped or broken
  // at its Nth change when asked.
  void Launch(std::function<void(engine::Storage&)> fault = {}) {
    RestartEngine();
    engine::Clock::SetFixed({2025, 3, 3, 10, 0, 0});
    if (fault) fault(engine().storage());
    ASSERT_NO_FATAL_FAILURE(LoadMainScene());
    engine().Step();
    game = GameManager::instance().get();
    records = Korvane::Toolbox::Instance()->GetManager<PlayerRecords>();
    // The title shows whether a game can be continued, and the achievements are told.
    game->HasSavedGame();
    records->onAchievementReached += [](const AchievementEntry&) {};
  }

  Moment Now() const {
    Moment m;
    // In play, or kept for Continue on the title.
    m.inGame = game->gameInProgress() || game->HasSavedGame();
    if (m.inGame) {
      m.day = game->dayManager->currentDay();
      m.reputation = game->reputationManager->reputation();
      m.matches = game->successfulMatches;
      m.clients = int(game->clientManager->clientList.size());
    }
    for (const char* key : kCounts)
      if (int value = records->GetStatistic(key); value != 0) m.statistics[key] = value;
    for (const AchievementEntry& entry : records->achievements())
      if (records->Reached(entry)) m.reached.insert(entry.key);
    return m;
  }

  // What the next run finds.
  Moment Found() {
    if (game->HasSavedGame()) {
      EXPECT_TRUE(game->ContinueGame());
    }
    return Now();
  }

  // The scripted run; `each` after every step.
  void Play(const std::function<bool()>& each) {
    auto roster = [this](size_t i) { return game->clientManager->clientList.at(i); };
    const std::vector<std::function<void()>> steps = {
        [&] { game->InitializeGame(); },
        [&] { game->Interview(roster(0)); },
        [&] { game->SearchNewClients(); },
        [&] { game->MatchMake(roster(0), roster(1)); },
        [&] { game->Interview(roster(1)); },
        [&] { game->BackToTitle(); },
        // On a broken disk there may be nothing to continue.
        [&] {
          if (!game->ContinueGame()) game->InitializeGame();
        },
        [&] { game->MatchMake(roster(0), roster(1)); },
        [&] { game->EndGame(); },  // as the last day does
        [&] { game->InitializeGame(); },
        [&] { game->Interview(roster(2)); },
        [&] { game->InitializeGame(); },  // the second game given up for a third
        [&] { game->SearchNewClients(); },
        [&] { engine().NotifyQuit(); },
    };
    for (const auto& step : steps) {
      step();
      if (!each()) return;
    }
  }

  std::vector<std::string> LeftBehind() const {
    std::vector<std::string> out;
    for (auto& e : fs::directory_iterator(dataDir())) {
      const std::string name = e.path().filename().string();
      if (name.find(".corrupt-") != std::string::npos || name.find(".tmp") != std::string::npos)
        out.push_back(name);
    }
    return out;
  }

  GameManager* game = nullptr;
  PlayerRecords* records = nullptr;
};

TEST_P(CrashConsistencyTest, EveryStopLeavesOneMomentOnDisk) {
  const Fault fault = GetParam();
  // The run undisturbed: each moment, and how many changes to the disk it
  // had taken when it was reached.
  std::vector<Moment> moments;
  std::vector<int> changesAt;
  ASSERT_NO_FATAL_FAILURE(Launch());
  moments.push_back(Now());
  changesAt.push_back(engine().storage().changesMade());
  Play([&] {
    moments.push_back(Now());
    changesAt.push_back(engine().storage().changesMade());
    return true;
  });
  const int total = changesAt.back();
  ASSERT_GT(total, 20);
  // Each day action writes the saved game alone: a temporary file, its
  // rename and the folder's sync.
  EXPECT_EQ(changesAt[3] - changesAt[2], 3);

  for (int n = 1; n <= total; ++n) {
    SCOPED_TRACE(fmt::format("{} at change {} of {}", fault.what, n, total));
    fs::remove_all(dataDir());
    fs::create_directories(dataDir());
    ExpectError("Cannot save");
    ExpectError("Cannot delete");
    ASSERT_NO_FATAL_FAILURE(Launch([&](engine::Storage& s) {
      if (fault.dies)
        s.StopAt(n);
      else
        s.FailFrom(n, fault.errorNumber);
    }));
    // A dead run is not played on; a broken disk is, to its quit.
    auto goOn = [&] { return !fault.dies || engine().storage().changesMade() < n; };
    if (goOn()) Play(goOn);
    ClearLog();
    ASSERT_NO_FATAL_FAILURE(Launch());
    // The changes before the Nth landed: every moment reached by then is on
    // disk, the one under way may be.
    size_t landed = 0;
    while (landed + 1 < moments.size() && changesAt[landed + 1] < n) ++landed;
    const Moment found = Found();
    const bool fits = found == moments[landed] || (landed + 1 < moments.size() && found == moments[landed + 1]);
    EXPECT_TRUE(fits) << "found    " << Describe(found) << "\nexpected " << Describe(moments[landed])
                      << (landed + 1 < moments.size() ? "\n      or " + Describe(moments[landed + 1]) : "");
    EXPECT_EQ(LeftBehind(), std::vector<std::string>{});
    const std::vector<std::string> errors = LogTexts(engine::LogLevel::Error);
    EXPECT_TRUE(errors.empty()) << errors.front();
    if (!fits) return;
  }
}

INSTANTIATE_TEST_SUITE_P(Faults, CrashConsistencyTest,
                         ::testing::Values(Fault{"the run dies", true, 0}, Fault{"the disk is full", false, ENOSPC},
                                           Fault{"the folder is read-only", false, EROFS}),
                         [](const auto& info) { return std::string(info.param.dies ? "Dies" : info.param.errorNumber == ENOSPC ? "DiskFull" : "ReadOnly"); });

}  // namespace
