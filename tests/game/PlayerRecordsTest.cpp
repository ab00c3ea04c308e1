// The player's record over games: statistics, achievements, daily visits,
// the Records panel and the end screen's "New best!", on the shipped game.

#include <filesystem>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "engine/core/Clock.h"
#include "game/AchievementCatalogue.h"
#include "game/ClientManager.h"
#include "game/GameManager.h"
#include "game/PlayerRecords.h"
#include "game/ui/EndGameUIPanel.h"
#include "game/ui/RecordsUIPanel.h"
#include "game/ui/ToastUIPanel.h"
#include "korvane/core/AchievementManager.h"
#include "korvane/core/StatisticsManager.h"
#include "korvane/core/UserProfileManager.h"
#include "korvane/presentation/UIManager.h"
#include "tests/game/PlayFixture.h"

namespace {

namespace fs = std::filesystem;
using Counts = std::map<std::string, int>;
using Lines = std::vector<std::string>;

class PlayerRecordsTest : public playtest::PlayTest {
 protected:
  // The main scene is loaded by each test, so the clock can be set first.
  void SetUp() override { EngineTest::SetUp(); }

  // A run of the game on that date, with the profile of the runs before.
  void Launch(engine::DateTime today = {2025, 3, 3, 10, 0, 0}, const std::string& catalogue = "") {
    RestartEngine();
    engine::Clock::SetFixed(today);
    if (!catalogue.empty()) AddFile("records/Achievements.asset.json", catalogue);
    std::vector<std::string> errors;
    ASSERT_TRUE(engine().LoadScene("Main", &errors)) << (errors.empty() ? "" : errors.front());
    engine().Step();
    records = Korvane::Toolbox::Instance()->GetManager<PlayerRecords>();
    game = GameManager::instance().get();
    reached.clear();
    records->onAchievementReached += [this](const AchievementEntry& e) { reached.push_back(e.key); };
  }
  // The program quits the way the runner ends a run.
  void Quit() { engine().NotifyQuit(); }

  // As the player sees them: the records' and the game in play's.
  Counts Statistics() const {
    Counts out;
    auto* profile = Korvane::Toolbox::Instance()->GetManager<Korvane::UserProfile::UserProfileManager>();
    std::set<std::string> keys(std::begin(kCounts), std::end(kCounts));
    for (const auto& [key, value] : profile->GetDataManager<Korvane::StatisticsManager>()->staticsticsDictionary)
      keys.insert(key);
    keys.erase(Statistic::countedGame);
    for (const std::string& key : keys)
      if (int32_t value = records->GetStatistic(key); value != 0) out[key] = value;
    return out;
  }
  static constexpr const char* kCounts[] = {
      Statistic::gamesPlayed,   Statistic::gamesWon,           Statistic::gamesLost,          Statistic::matchesMade,
      Statistic::matchesFailed, Statistic::clientsInterviewed, Statistic::clientsFound,       Statistic::clientsLost,
      Statistic::bestReputation, Statistic::mostMatchesInGame, Statistic::winStreak,          Statistic::bestWinStreak,
      Statistic::strongMatches, Statistic::cleanWins,          Statistic::highReputationWins, Statistic::fullInterviewGames,
      Statistic::bestDailyRun,  Statistic::mostHeartsInGame};
  static Counts Moved(const Counts& before, const Counts& after) {
    Counts out;
    for (const auto& [key, value] : after)
      if (int was = before.count(key) ? before.at(key) : 0; value != was) out[key] = value - was;
    for (const auto& [key, value] : before)
      if (!after.count(key)) out[key] = -value;
    return out;
  }
  // A whole game told through the controller's events: the matches made
  // and the final reputation.
  void PlayGame(int matches, int reputation) {
    game->onGameStarted();
    for (int i = 0; i < matches; ++i) game->onMatchMade(game->matchmakePointReq, true);
    game->onGameEnded(reputation);
  }
  std::string Progress(const std::string& key) const {
    int32_t current = 0, max = 0;
    Korvane::Toolbox::Instance()->GetManager<Korvane::Achievements::AchievementManager>()
        ->GetAchivementPercentageProgress(key, current, max);
    return fmt::format("{}/{}", current, max);
  }

  PlayerRecords* records = nullptr;
  GameManager* game = nullptr;
  std::vector<std::string> reached;
};

// Each thing that happens in play moves its statistics once, and only those.
TEST_F(PlayerRecordsTest, EachEventOfPlayMovesItsStatisticsOnce) {
  Launch();
  const int req = game->matchmakePointReq;
  game->InitializeGame();
  const auto& roster = game->clientManager->clientList;
  ASSERT_GE(roster.size(), 2u);
  const ClientInfo& first = *roster[0];
  const ClientInfo& second = *roster[1];

  struct Case {
    const char* what;
    std::function<void()> act;
    Counts moves;
  };
  const Case cases[] = {
      {"a first interview of a client", [&] { game->onClientInterviewed(first); }, {{"clientsInterviewed", 1}}},
      {"the same client again", [&] { game->onClientInterviewed(first); }, {}},
      {"another client", [&] { game->onClientInterviewed(second); }, {{"clientsInterviewed", 1}}},
      {"a search that finds two", [&] { game->onClientsFound(2); }, {{"clientsFound", 2}}},
      {"a search that finds nobody", [&] { game->onClientsFound(0); }, {}},
      {"a match", [&] { game->onMatchMade(req, true); }, {{"matchesMade", 1}, {"mostMatchesInGame", 1}}},
      {"a match at twice the need", [&] { game->onMatchMade(2 * req, true); },
       {{"matchesMade", 1}, {"mostMatchesInGame", 1}, {"strongMatches", 1}}},
      {"a failed match", [&] { game->onMatchMade(req - 1, false); }, {{"matchesFailed", 1}}},
      {"two clients leaving", [&] { game->onClientsLeft(2); }, {{"clientsLost", 2}}},
      {"a game of two matches ended at 85", [&] { game->onGameEnded(85); },
       {{"gamesPlayed", 1}, {"gamesWithAHeart", 1}, {"heartStreak", 1}, {"bestHeartStreak", 1},
        {"mostHeartsInGame", 1}, {"gamesWon", 1}, {"bestReputation", 85}, {"highReputationWins", 1}}},
      {"the same game ended twice", [&] { game->onGameEnded(85); }, {}},
      {"a clean game that lasted with one match: no heart, so no win",
       [&] {
         game->onGameStarted();
         game->onMatchMade(req, true);
         game->onGameEnded(50);
       },
       {{"gamesPlayed", 1}, {"gamesWon", 1}, {"matchesMade", 1}, {"heartStreak", -1}}},
      {"a clean game of two matches", [&] { PlayGame(2, 60); },
       {{"gamesPlayed", 1}, {"gamesWithAHeart", 1}, {"heartStreak", 1}, {"gamesWon", 1}, {"matchesMade", 2},
        {"cleanHeartGames", 1}}},
      {"a game lost", [&] { PlayGame(0, -5); }, {{"gamesPlayed", 1}, {"gamesLost", 1}, {"heartStreak", -1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Counts before = Statistics();
    c.act();
    EXPECT_EQ(Moved(before, Statistics()), c.moves);
  }
}

// The controller raises those events from the player's actions.
TEST_F(PlayerRecordsTest, TheGamesActionsReachTheRecords) {
  Launch();
  Click("Start");
  CloseCard();
  Click("Phone");
  Click("Interview");
  Click(PhoneContacts().at(0));
  EXPECT_EQ(records->GetStatistic("clientsInterviewed"), 1);
  CloseCard();
  const size_t before = game->clientManager->clientList.size();
  Click("Phone");
  Click("Find clients");
  Click("Search");
  EXPECT_EQ(records->GetStatistic("clientsFound"), int(game->clientManager->clientList.size() - before));
  CloseCard();
  Click("Laptop");
  Click(LaptopClients().at(0));
  Click("Arrange match");
  Click(TextsNamed(kPartnerCards, "clientNameTMP").at(0));
  Click("confirmMatchButton");
  EXPECT_EQ(records->GetStatistic("matchesMade") + records->GetStatistic("matchesFailed"), 1);
  game->EndGame();
  EXPECT_EQ(records->GetStatistic("gamesPlayed"), 1);
  // The end of a game saves the profile: a new run finds the game counted.
  Launch();
  EXPECT_EQ(records->GetStatistic("gamesPlayed"), 1);
  EXPECT_EQ(records->GetStatistic("clientsInterviewed"), 1);
}

TEST_F(PlayerRecordsTest, TheShippedAchievementsAreManyAndWellFormed) {
  Launch();
  const auto& achievements = records->achievements();
  EXPECT_GE(achievements.size(), 12u);
  int manyGames = 0;
  for (const AchievementEntry& a : achievements) {
    EXPECT_FALSE(a.name.empty() || a.description.empty()) << a.key;
    // The day's visit is the only thing done yet.
    EXPECT_EQ(Progress(a.key), fmt::format("{}/{}", a.statistic == "bestDailyRun" ? 1 : 0, a.goal)) << a.key;
    if (a.goal >= 5) ++manyGames;
  }
  EXPECT_GE(manyGames, 3);
}

// A game is judged by its matches: its hearts, whether it counts as won and
// what the end screen says, for a table of games.
TEST_F(PlayerRecordsTest, AGamesHeartsAndWinComeFromItsMatchesAlone) {
  Launch();
  auto* end = game->endGameUIPanel.get();
  ASSERT_EQ(end->heartImages.size(), 3u);
  struct Case {
    int matches, reputation;
    int hearts;
    const char* rating;
  };
  const Case cases[] = {
      {0, 60, 0, "0 of 3 hearts: lonely hearts"},  // lasted all its days: no win
      {1, 70, 0, "0 of 3 hearts: lonely hearts"},  // one blind match is as far as luck goes
      {2, 55, 1, "1 of 3 hearts: a promising start"},
      {3, -5, 2, "2 of 3 hearts: a trusted matchmaker"},  // ran out of reputation, still won
      {4, 90, 3, "3 of 3 hearts: Cupid's own agency"},
      {9, 140, 3, "3 of 3 hearts: Cupid's own agency"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(fmt::format("{} matches, reputation {}", c.matches, c.reputation));
    const Counts before = Statistics();
    PlayGame(c.matches, c.reputation);
    const Counts moved = Moved(before, Statistics());
    EXPECT_EQ(game->Hearts(c.matches), c.hearts);
    EXPECT_EQ(records->lastHearts(), c.hearts);
    EXPECT_EQ(moved.count("gamesWithAHeart") ? moved.at("gamesWithAHeart") : 0, c.hearts > 0 ? 1 : 0);
    EXPECT_EQ(moved.count("gamesWon") ? moved.at("gamesWon") : 0, c.reputation > 0 ? 1 : 0) << "lasted its days";
    EXPECT_EQ(records->GetStatistic("heartStreak") > 0, c.hearts > 0);
    end->ShowEnding(c.reputation <= 0, 30, c.hearts, "");
    EXPECT_EQ(end->ratingText->text, c.rating);
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(end->heartImages[size_t(i)]->color, i < c.hearts ? end->earnedHeartColor : end->missingHeartColor) << i;
  }
  EXPECT_EQ(records->GetStatistic("mostHeartsInGame"), 3);
  EXPECT_EQ(records->GetStatistic("bestHeartStreak"), 4);
}

// The counts kept before hearts keep what they meant: the games that lasted
// their days stay counted as such, and no old win becomes a heart.
TEST_F(PlayerRecordsTest, CountsKeptBeforeHeartsKeepTheirMeaning) {
  Launch();
  auto* profile = Korvane::Toolbox::Instance()->GetManager<Korvane::UserProfile::UserProfileManager>();
  auto& stats = profile->GetDataManager<Korvane::StatisticsManager>()->staticsticsDictionary;
  stats.clear();
  for (const auto& [key, value] : Counts{{"gamesPlayed", 9}, {"gamesWon", 7}, {"gamesLost", 2}, {"winStreak", 3},
                                         {"bestWinStreak", 4}, {"cleanWins", 2}})
    stats[key] = value;
  Quit();

  Launch();
  Click("Records");
  EXPECT_EQ(Lines(TextsNamed("UIRoot/RecordsUIPanel/", "RecordsStatisticRow")).size(), 14u);
  for (const char* row : {"Games played: 9", "Games won: 0", "Games to the last day: 7", "Ran out of reputation: 2",
                          "Wins in a row: 0", "Best wins in a row: 0"})
    EXPECT_TRUE(Shows(row)) << row;
  Click("backButton");
  PlayGame(0, 50);
  EXPECT_EQ(records->GetStatistic("gamesWon"), 8);
  EXPECT_EQ(records->GetStatistic("gamesWithAHeart"), 0);
  // What no longer counts stays in the file as it was.
  EXPECT_EQ(records->GetStatistic("winStreak"), 3);
  EXPECT_EQ(records->GetStatistic("bestWinStreak"), 4);
}

// A broken entry of the authored list is named and left out; the rest work.
TEST_F(PlayerRecordsTest, AchievementsAuthoredWrongAreNamedAndLeftOut) {
  const std::string catalogue = R"({"type": "AchievementCatalogue", "fields": {"achievements": [
    {"key": "first", "name": "First", "description": "d", "statistic": "matchesMade", "goal": 1},
    {"key": "first", "name": "Again", "description": "d", "statistic": "matchesMade", "goal": 2},
    {"key": "luck", "name": "Luck", "description": "d", "statistic": "luck", "goal": 1},
    {"key": "none", "name": "None", "description": "d", "statistic": "gamesWon", "goal": 0},
    {"key": "", "name": "Nameless", "description": "d", "statistic": "gamesWon", "goal": 1},
    {"key": "long", "name": "Long", "description": ")" + std::string(401, 'd') + R"(", "statistic": "gamesWon", "goal": 1},
    {"key": "named", "name": ")" + std::string(65, 'n') + R"(", "description": "d", "statistic": "gamesWon", "goal": 1}]}})";
  const std::string where = "records/Achievements: achievement ";
  ExpectError(where + "'first' repeats a key; it is left out");
  ExpectError(where + "'luck' counts 'luck', which the game does not keep; it is left out");
  ExpectError(where + "'none' has the goal 0, not 1 or more; it is left out");
  ExpectError(where + "'' has no key; it is left out");
  ExpectError(where + "'long' has a description of 401 bytes, more than the 400 it may have; it is left out");
  ExpectError(where + "'named' has a name of 65 bytes, more than the 64 it may have; it is left out");
  Launch({2025, 3, 3, 10, 0, 0}, catalogue);
  EXPECT_EQ(LogTexts(engine::LogLevel::Error).size(), 6u);
  ASSERT_EQ(records->achievements().size(), 1u);
  PlayGame(1, 0);
  EXPECT_EQ(reached, (Lines{"first"}));
}

// Reached once at the goal, told once, and kept as reached across runs.
TEST_F(PlayerRecordsTest, AchievementsAreReachedAtTheirGoalOnceAndKeptAcrossRestarts) {
  // Games that run out of reputation, so only the matches reach anything.
  Launch();
  PlayGame(1, 0);
  EXPECT_EQ(reached, (Lines{"firstMatch"}));
  EXPECT_EQ(Progress("tenMatches"), "1/10");
  PlayGame(1, 40);
  EXPECT_EQ(reached, (Lines{"firstMatch"})) << "lasting all the days with one match wins nothing";
  PlayGame(3, 0);
  EXPECT_EQ(reached, (Lines{"firstMatch", "threeInOneGame", "firstWin", "nobodyLeft"}));
  PlayGame(3, 0);
  EXPECT_EQ(reached, (Lines{"firstMatch", "threeInOneGame", "firstWin", "nobodyLeft"}));
  EXPECT_EQ(Progress("tenMatches"), "8/10");
  EXPECT_EQ(Progress("threeInOneGame"), "3/3");

  Launch();
  EXPECT_EQ(Progress("firstMatch"), "1/1");
  EXPECT_EQ(Progress("tenMatches"), "8/10");
  PlayGame(2, 40);
  // Nothing reached before is told again; a third game with a heart in a
  // row is new.
  EXPECT_EQ(reached, (Lines{"tenMatches", "threeWinsInARow"}));
  EXPECT_EQ(Progress("tenMatches"), "10/10");
  PlayGame(1, 0);
  EXPECT_EQ(Progress("tenMatches"), "10/10");  // the goal is as far as progress goes
}

// The note of an achievement reached with a card open waits for the card
// to close, and then lets every tap through.
TEST_F(PlayerRecordsTest, TheToastWaitsForTheCardAndTakesNoTap) {
  Launch();
  Click("Start");
  ASSERT_TRUE(PopupOpen());
  game->onMatchMade(game->matchmakePointReq, true);  // the first match, told by a toast
  engine().RunFor(0.4);
  auto* toast = Korvane::Toolbox::Instance()->GetManager<Korvane::UIManager>()->GetPanel<ToastUIPanel>();
  EXPECT_FALSE(toast->showing());
  EXPECT_FALSE(Shows("First spark"));
  PressOK();
  engine().RunFor(0.4);
  ASSERT_TRUE(toast->showing());
  EXPECT_TRUE(Shows("First spark"));
  EXPECT_TRUE(Shows("Achievement reached"));
  auto* ui = &engine::UIModule::Current();
  engine::Rect toastRect = ui->VisibleRectOf(toast->toast.get());
  // A tap on the toast reaches what is under it.
  engine::Graphic* hit = ui->Raycast(toastRect.center());
  ASSERT_NE(hit, nullptr);
  EXPECT_FALSE(hit->sceneObject()->IsChildOf(toast->sceneObject()));
  // It goes by itself.
  engine().RunFor(3.5);
  EXPECT_FALSE(toast->showing());
  EXPECT_FALSE(Shows("First spark"));
}

// A game closed and continued counts in the records exactly as the same game
// played through: nothing counted before the stop is counted again, and
// nothing is forgotten.
TEST_F(PlayerRecordsTest, AContinuedGameCountsAsTheUninterruptedOne) {
  auto interview = [this](size_t i) { game->onClientInterviewed(*game->clientManager->clientList.at(i)); };
  auto match = [this] { game->onMatchMade(game->matchmakePointReq, true); };
  struct Case {
    const char* what;
    std::function<void()> earlier, before, after;  // before and after the stop
    int reputation;
  };
  const Case cases[] = {
      {"a client interviewed on both sides", [] {}, [&] { interview(0), interview(1); },
       [&] { interview(0), interview(1), interview(2); }, 40},
      {"every client interviewed across the stop", [] {}, [&] { interview(0); },
       [&] {
         for (size_t i = 0; i < game->clientManager->clientList.size(); ++i) interview(i);
       },
       40},
      {"a client who left before the stop, the game won", [] {}, [this] { game->onClientsLeft(1); }, [] {}, 40},
      {"matches on both sides beating an earlier game", [this] { PlayGame(2, 30); }, [&] { match(), match(); },
       [&] { match(); }, 30},
  };
  struct Outcome {
    Counts statistics;
    bool newBest;
  };
  auto play = [&](const Case& c, bool stop) {
    for (const auto& e : fs::directory_iterator(dataDir())) fs::remove_all(e.path());
    Launch();
    c.earlier();
    game->InitializeGame();
    c.before();
    if (stop) {
      game->SaveGame();
      Quit();
      Launch();
      EXPECT_TRUE(game->ContinueGame());
    }
    c.after();
    game->onGameEnded(c.reputation);
    return Outcome{Statistics(), records->newBest()};
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Outcome whole = play(c, false);
    const Outcome continued = play(c, true);
    EXPECT_EQ(continued.statistics, whole.statistics);
    EXPECT_EQ(continued.newBest, whole.newBest);
  }
}

// Visits count once a calendar day; the title shows the run from two days.
TEST_F(PlayerRecordsTest, TheDailyRunGrowsDayByDayAndStartsAgainAfterAGap) {
  struct Visit {
    engine::DateTime when;
    int run;
    std::string title;  // the visit line on the title
  };
  const Visit visits[] = {
      {{2025, 3, 30, 9, 0, 0}, 1, ""},
      {{2025, 3, 31, 23, 59, 0}, 2, "Day 2 in a row"},
      {{2025, 3, 31, 23, 59, 30}, 2, "Day 2 in a row"},  // the same day again
      {{2025, 4, 1, 0, 1, 0}, 3, "Day 3 in a row"},       // over the end of the month
      {{2025, 4, 3, 12, 0, 0}, 1, ""},                    // a day missed
      {{2025, 4, 4, 12, 0, 0}, 2, "Day 2 in a row"},
  };
  for (const Visit& v : visits) {
    SCOPED_TRACE(fmt::format("{}-{:02}-{:02} {:02}:{:02}", v.when.year, v.when.month, v.when.day, v.when.hour,
                             v.when.minute));
    Launch(v.when);
    EXPECT_EQ(records->dailyRun(), v.run);
    EXPECT_EQ(TextAt("UIRoot/StartGameUIPanel/startGamePanel/visitRunText"), v.title);
  }
  EXPECT_EQ(records->GetStatistic("bestDailyRun"), 3);
  EXPECT_EQ(Progress("weekOfVisits"), "3/7");
}

// One start with the clock set back is no visit: the run goes on when the
// date is right again, and the best run is what it was.
TEST_F(PlayerRecordsTest, AStartWithTheClockSetBackNeitherCountsNorBreaksTheRun) {
  struct Visit {
    int day;  // of December 2025
    int run;
    std::string title;
  };
  const Visit visits[] = {
      {25, 1, ""}, {26, 2, "Day 2 in a row"}, {27, 3, "Day 3 in a row"},
      {20, 3, "Day 3 in a row"},  // the clock a week behind
      {28, 4, "Day 4 in a row"},
  };
  for (const Visit& v : visits) {
    SCOPED_TRACE(fmt::format("December {}", v.day));
    Launch({2025, 12, v.day, 9, 0, 0});
    Quit();
    EXPECT_EQ(records->dailyRun(), v.run);
    EXPECT_EQ(TextAt("UIRoot/StartGameUIPanel/startGamePanel/visitRunText"), v.title);
  }
  EXPECT_EQ(records->GetStatistic("bestDailyRun"), 4);
}

TEST_F(PlayerRecordsTest, AWeekOfVisitsIsReachedOnTheSeventhDay) {
  for (int day = 1; day <= 7; ++day) {
    Launch({2025, 6, day, 8, 0, 0});
    Quit();
  }
  engine().RunFor(0.3);  // the note comes up once the title is drawn
  EXPECT_TRUE(Shows("Every day this week")) << ScreenDump();
  EXPECT_TRUE(Shows("Day 7 in a row"));
}

TEST_F(PlayerRecordsTest, TheRecordsPanelListsEveryStatisticAndAchievementAfterTwoGames) {
  Launch();
  const int req = game->matchmakePointReq;
  game->onGameStarted();
  game->onClientInterviewed(*std::make_shared<ClientInfo>());
  game->onClientsFound(2);
  game->onMatchMade(req, true);
  game->onMatchMade(req - 1, false);
  game->onClientsLeft(1);
  game->onGameEnded(65);
  PlayGame(2, -5);
  Quit();

  Launch();
  Click("Records");
  std::vector<std::string> rows = TextsNamed("UIRoot/RecordsUIPanel/", "RecordsStatisticRow");
  // The first game lasted with one match, the second ran out of reputation
  // with two: only the second earned a heart.
  EXPECT_EQ(rows, (Lines{"Games played: 2", "Games won: 1", "Most hearts in a game: 1", "Games to the last day: 1",
                         "Ran out of reputation: 1", "Matches made: 3", "Matches failed: 1", "Clients interviewed: 1",
                         "Clients found: 2", "Clients lost: 1", "Best reputation: 65", "Most matches in a game: 2",
                         "Wins in a row: 1", "Best wins in a row: 1"}));
  // The achievements go on below the fold, so they are read from the list.
  Lines achievements, marked;
  engine::SceneObject* list =
      Korvane::Toolbox::Instance()->GetManager<Korvane::UIManager>()->GetPanel<RecordsUIPanel>()->achievementList.get();
  for (engine::SceneObject* row : list->children()) {
    achievements.push_back(row->Find("progressText")->GetComponent<engine::Text>()->text);
    if (row->Find("reachedText")->activeSelf()) marked.push_back(achievements.back());
  }
  ASSERT_EQ(achievements.size(), records->achievements().size());
  EXPECT_EQ(Lines(achievements.begin(), achievements.begin() + 4),
            (Lines{"First spark: 1/1", "Made for each other: 0/1", "Busy season: 2/3", "First heart: 1/1"}));
  EXPECT_EQ(marked, (Lines{"First spark: 1/1", "First heart: 1/1", "Nobody walks out: 1/1"}));
  EXPECT_TRUE(Shows("\u2713 Reached"));  // the first row is in view
  Click("backButton");
  EXPECT_FALSE(ShowsAnyUnder("UIRoot/RecordsUIPanel/"));
  EXPECT_TRUE(Shows("Start"));
}

// "New best!" only when a game beats a best of an earlier one.
TEST_F(PlayerRecordsTest, TheEndScreenSaysNewBestOnlyWhenABestWasBeaten) {
  struct Game {
    int matches;
    int reputation;
    bool newBest;
  };
  const Game games[] = {
      {2, 40, false},  // nothing to beat yet
      {1, 0, false},   // no heart, and no better at anything
      {1, 45, true},   // a better reputation
      {2, 20, false},  // a heart again, as many as the best game
      {2, 10, true},   // a second game with a heart in a row
      {3, 0, true},    // more matches and more hearts in a game
      {0, -5, false},
  };
  Launch();
  for (const Game& g : games) {
    SCOPED_TRACE(fmt::format("{} matches, reputation {}", g.matches, g.reputation));
    game->InitializeGame();
    for (int i = 0; i < g.matches; ++i) game->onMatchMade(game->matchmakePointReq, true);
    game->onGameEnded(g.reputation);
    engine().Step(3);
    EXPECT_EQ(records->newBest(), g.newBest);
  }
  // On the screen, through a real end.
  game->InitializeGame();
  for (int i = 0; i < 3; ++i) game->onMatchMade(game->matchmakePointReq, true);
  game->EndGame();
  engine().Step(3);
  EXPECT_TRUE(Shows("New best!")) << ScreenDump();
}

// A game's counts are kept with the game: a run that ends without quitting
// (the process killed) keeps what the last save held, a quit what it had,
// and the next run shows them before the game is continued.
TEST_F(PlayerRecordsTest, QuittingSavesTheProfileAndTheNextRunReadsIt) {
  Launch();
  game->InitializeGame();
  game->onMatchMade(game->matchmakePointReq, true);  // not saved: no action followed it
  Launch();
  EXPECT_EQ(records->GetStatistic("matchesMade"), 0);
  game->InitializeGame();
  game->onMatchMade(game->matchmakePointReq, true);  // a game left unfinished
  ASSERT_EQ(reached, Lines{"firstMatch"});
  Quit();
  Launch();
  EXPECT_TRUE(game->HasSavedGame());
  EXPECT_EQ(records->GetStatistic("matchesMade"), 1);
  EXPECT_EQ(records->GetStatistic("gamesPlayed"), 0);
  EXPECT_EQ(Progress("firstMatch"), "1/1");
  ASSERT_TRUE(game->ContinueGame());
  EXPECT_EQ(records->GetStatistic("matchesMade"), 1);
  EXPECT_TRUE(reached.empty());
  // Given up for a new game, it keeps what it counted.
  game->InitializeGame();
  Launch();
  EXPECT_EQ(records->GetStatistic("matchesMade"), 1);
  EXPECT_TRUE(reached.empty());
}

}  // namespace
