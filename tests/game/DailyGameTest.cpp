// Today's game: a deal from the date alone, the daily records it keeps, and
// the text that tells a friend how it went.

#include <cstdlib>
#include <filesystem>
#include <map>
#include <ctime>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "engine/core/Clock.h"
#include "engine/core/RandomSource.h"
#include "game/ClientManager.h"
#include "game/DailyGame.h"
#include "game/DailyGames.h"
#include "game/GameManager.h"
#include "game/PlayerRecords.h"
#include "game/ui/EndGameUIPanel.h"
#include "engine/platform/TextShare.h"
#include "korvane/core/PayloadReader.h"
#include "korvane/core/ProfileFileFormat.h"
#include "tests/game/PlayFixture.h"

namespace {

namespace fs = std::filesystem;

int32_t Day(const char* key) { return DailyGame::ParseDateKey(key).value(); }

TEST(DailyGame, DatesAreReadStrictlyAndShownPlainly) {
  EXPECT_EQ(DailyGame::DateKey(Day("2027-01-02")), "2027-01-02");
  EXPECT_EQ(DailyGame::DisplayDate(Day("2027-01-02")), "2 Jan 2027");
  EXPECT_EQ(DailyGame::DisplayDate(Day("2028-12-31")), "31 Dec 2028");
  EXPECT_EQ(Day("2028-03-01") - Day("2028-02-28"), 2);  // a leap year
  for (const char* bad : {"", "2027-1-02", "2027-13-01", "2027-02-29", "2027-00-10", "2027-01-32", "20270102",
                          "2027-01-02x", "2027/01/02", "+027-01-02", "0000-01-01"})
    EXPECT_EQ(DailyGame::ParseDateKey(bad), std::nullopt) << bad;
}

TEST(DailyGame, TheShareTextTellsTheResultInPlainCharacters) {
  struct Case {
    const char* date;
    int day, reputation, matches;
    std::optional<int> hearts;
    const char* text;
  };
  const Case cases[] = {
      {"2027-01-02", 30, 55, 3, std::nullopt, "Matchmaker, 2 Jan 2027: 3 matches, 55 reputation, day 30"},
      {"2027-01-02", 30, 60, 1, std::nullopt, "Matchmaker, 2 Jan 2027: 1 match, 60 reputation, day 30"},
      {"2026-11-09", 14, 0, 0, std::nullopt, "Matchmaker, 9 Nov 2026: 0 matches, 0 reputation, day 14"},
      {"2027-01-02", 19, -5, 2, std::nullopt, "Matchmaker, 2 Jan 2027: 2 matches, -5 reputation, day 19"},
      {"2027-07-20", 30, 120, 7, 3, "Matchmaker, 20 Jul 2027: 3 hearts, 7 matches, 120 reputation, day 30"},
      {"2027-07-20", 30, 70, 2, 1, "Matchmaker, 20 Jul 2027: 1 heart, 2 matches, 70 reputation, day 30"},
  };
  for (const Case& c : cases) {
    const std::string text = DailyGame::ShareText(Day(c.date), c.day, c.reputation, c.matches, c.hearts);
    EXPECT_EQ(text, c.text);
    for (char ch : text) EXPECT_TRUE(ch >= ' ' && ch <= '~') << text;
  }
}

TEST(DailyGame, EachDateHasItsOwnSeedAndATryAfterTheFirstIsPractice) {
  const int32_t today = Day("2027-01-02");
  engine::Clock::SetFixed(engine::DateTime::FromDayNumber(today));
  EXPECT_EQ(DailyGame::SeedFor(today), DailyGame::SeedFor(Day("2027-01-02")));
  EXPECT_NE(DailyGame::SeedFor(today), DailyGame::SeedFor(today + 1));
  EXPECT_NE(DailyGame::SeedFor(today), DailyGame::SeedFor(today - 365));
  // The same number on every platform: integer arithmetic on the date alone.
  EXPECT_EQ(DailyGame::SeedFor(today), 2655689181646060069ULL);
  EXPECT_EQ(DailyGame::SetupFor(today, false).kind, GameSetup::Kind::Daily);
  EXPECT_EQ(DailyGame::SetupFor(today, true).kind, GameSetup::Kind::Practice);
  EXPECT_EQ(DailyGame::SetupFor(today - 1, false).kind, GameSetup::Kind::Practice);
  EXPECT_EQ(DailyGame::SetupFor(today - 1, false).seed, DailyGame::SeedFor(today - 1));
  engine::Clock::ClearFixed();
}

// Across days, a gap, a second try the same day and a game dealt before
// midnight that ends after it.
TEST(DailyGames, TheRecordsFollowTheDays) {
  DailyGames games;
  auto result = [](const char* date, int matches, int reputation) {
    return DailyGames::Result{Day(date), 30, reputation, matches, matches / 2};
  };
  EXPECT_FALSE(games.StartedOn(Day("2027-01-01")));
  EXPECT_TRUE(games.Count(result("2027-01-01", 2, 40)));
  EXPECT_TRUE(games.StartedOn(Day("2027-01-01")));
  EXPECT_TRUE(games.Count(result("2027-01-02", 1, 70)));
  EXPECT_FALSE(games.Count(result("2027-01-02", 5, 90))) << "a second try the same day";
  EXPECT_TRUE(games.Count(result("2027-01-03", 3, 20)));
  EXPECT_EQ(games.record.played, 3);
  EXPECT_EQ(games.RunOn(Day("2027-01-03")), 3);
  EXPECT_EQ(games.RunOn(Day("2027-01-04")), 3) << "today's game may still come";
  EXPECT_EQ(games.RunOn(Day("2027-01-05")), 0) << "a day was missed";
  EXPECT_EQ(games.record.best, result("2027-01-03", 3, 20));
  EXPECT_EQ(games.ResultOn(Day("2027-01-02")), result("2027-01-02", 1, 70));
  // A gap starts the run afresh; the best run stays.
  EXPECT_TRUE(games.Count(result("2027-01-06", 0, 0)));
  EXPECT_EQ(games.RunOn(Day("2027-01-06")), 1);
  EXPECT_EQ(games.record.bestRun, 3);
  // An older date, kept unfinished in a saved game, rewrites nothing.
  EXPECT_FALSE(games.Count(result("2027-01-05", 9, 99)));
  for (int d = 7; d <= 14; ++d) EXPECT_TRUE(games.Count(result(fmt::format("2027-01-{:02}", d).c_str(), 1, d)));
  ASSERT_EQ(games.record.recent.size(), DailyGames::kRecentDays);
  EXPECT_EQ(games.record.recent.front().dailyDay, Day("2027-01-08"));
  EXPECT_EQ(games.record.played, 12);
  EXPECT_EQ(games.record.bestRun, 9);

  // Written and read back whole; anything out of its range is damage.
  std::string error;
  DailyGames::Record back;
  ASSERT_EQ(Korvane::ProfileFileFormat::Decode(Korvane::ProfileFileFormat::Encode(games.record), back, error),
            Korvane::ProfileFileFormat::Verdict::Good)
      << error;
  EXPECT_EQ(back, games.record);
  auto damaged = [&](auto change) {
    nlohmann::json payload = games.record.ToPayload();
    change(payload);
    try {
      DailyGames::Record::FromPayload(payload);
    } catch (const Korvane::PayloadReader::Error& e) {
      return std::string(e.what());
    }
    return std::string();
  };
  EXPECT_NE(damaged([](nlohmann::json& p) { p["played"] = -1; }), "");
  EXPECT_NE(damaged([](nlohmann::json& p) { p["run"] = 13; }), "");
  EXPECT_NE(damaged([](nlohmann::json& p) { p["played"] = 2147483647; }), "");
  EXPECT_NE(damaged([](nlohmann::json& p) { p["recent"][1][0] = p["recent"][0][0]; }), "");
  EXPECT_NE(damaged([](nlohmann::json& p) { p["best"] = nlohmann::json::array(); }), "");
  EXPECT_NE(damaged([](nlohmann::json& p) { p["recent"][6][3] = 366; }), "");
  EXPECT_NE(damaged([](nlohmann::json& p) { p["recent"][6][4] = 4; }), "");
  EXPECT_EQ(damaged([](nlohmann::json&) {}), "");
}

// The roster of a date's game is the same on any device: whatever the time
// zone, the engine's own seed or what was drawn before.
class DailyDealTest : public playtest::PlayTest {
 protected:
  std::vector<std::string> DealtNames() {
    std::vector<std::string> names;
    for (const auto& c : GameManager::instance()->clientManager->GetAllClientsForUI()) names.push_back(c->clientName);
    return names;
  }
};

TEST_F(DailyDealTest, TodaysRosterIsTheSameOnEveryDevice) {
  const char* before = std::getenv("TZ");
  const std::string saved = before ? before : "";
  std::vector<std::vector<std::string>> rosters;
  int run = 0;
  for (const char* zone : {"UTC", "Pacific/Kiritimati", "America/Los_Angeles", "Asia/Kolkata"}) {
    setenv("TZ", zone, 1);
    tzset();
    Relaunch();
    engine::Clock::SetFixed({2027, 1, 2, 9, 30, 0});
    for (int i = 0; i < run * 13; ++i) engine::Random::Source().NextU32();
    ++run;
    GameSetup setup = Korvane::Toolbox::Instance()->GetManager<PlayerRecords>()->TodaysGame();
    // Only the first start of the day is the daily game.
    EXPECT_EQ(setup.kind, run == 1 ? GameSetup::Kind::Daily : GameSetup::Kind::Practice);
    GameManager::instance()->InitializeGame(setup);
    engine().Step();
    rosters.push_back(DealtNames());
  }
  if (before) setenv("TZ", saved.c_str(), 1);
  else unsetenv("TZ");
  tzset();
  engine::Clock::ClearFixed();
  for (size_t i = 0; i < rosters.size(); ++i) EXPECT_EQ(rosters[i], rosters.front()) << i;
  // The browser's test expects the same names for this date.
  EXPECT_EQ(rosters.front(), (std::vector<std::string>{"Pia Rahman", "Keiko Mendoza", "Ingrid Wang", "Chloe Baker"}));
}

}  // namespace

namespace {

// The daily game from the title, as a player meets it across days.
class DailyTitleTest : public playtest::PlayTest {
 protected:
  static constexpr const char* kDailyText = "UIRoot/StartGameUIPanel/startGamePanel/dailyText";
  std::map<std::string, std::string> appOptions_;

  engine::EngineOptions Options() override {
    engine::EngineOptions o = PlayTest::Options();
    o.appOptions = appOptions_;
    return o;
  }
  void SetUp() override {
    engine::Clock::SetFixed({2027, 1, 2, 9, 30, 0});
    PlayTest::SetUp();
  }
  void TearDown() override {
    PlayTest::TearDown();
    engine::Clock::ClearFixed();
  }
  // The program started again on a date (and with options, as a link gives).
  void OpenOn(const char* date, std::map<std::string, std::string> options = {}) {
    appOptions_ = std::move(options);
    RestartEngine();
    engine::DateTime when = engine::DateTime::FromDayNumber(Day(date));
    when.hour = 9;
    engine::Clock::SetFixed(when);
    ASSERT_NO_FATAL_FAILURE(LoadMainScene());
    engine().Step(2);
  }
  // Searches every day until the game ends.
  void PlayOut() {
    if (PopupOpen()) CloseCard();
    for (int i = 0; i < 40 && !ShowsAnyUnder("UIRoot/EndGameUIPanel/"); ++i) {
      ASSERT_NO_FATAL_FAILURE(Search());
      if (!ShowsAnyUnder("UIRoot/EndGameUIPanel/")) CloseCard();
    }
    ASSERT_TRUE(ShowsAnyUnder("UIRoot/EndGameUIPanel/")) << ScreenDump();
  }
  GameManager& Game() { return *GameManager::instance(); }
  DailyGames& Daily() { return Korvane::Toolbox::Instance()->GetManager<PlayerRecords>()->dailyGames(); }
};

TEST_F(DailyTitleTest, OnceADayForTheRecordsThenPractice) {
  ASSERT_NO_FATAL_FAILURE(OpenOn("2027-01-02"));
  EXPECT_EQ(TextAt(kDailyText), "");
  Click("Today's game");
  EXPECT_EQ(Game().setup().kind, GameSetup::Kind::Daily);
  EXPECT_EQ(Game().setup().seed, DailyGame::SeedFor(Day("2027-01-02")));
  // Left for the title and continued after a restart: still the daily game.
  CloseCard();
  Click("Menu");
  Click("Back to title");
  EXPECT_EQ(TextAt(kDailyText), "Today's game: in progress");
  ASSERT_NO_FATAL_FAILURE(OpenOn("2027-01-02"));
  Click("Continue");
  EXPECT_EQ(Game().setup().kind, GameSetup::Kind::Daily);
  ASSERT_NO_FATAL_FAILURE(PlayOut());
  const int matches = Game().successfulMatches, hearts = Game().Hearts(matches);
  // The end screen offers the result as a line to paste, with a "Copied" note.
  std::vector<std::string> shared;
  engine::TextShare::SetHandler([&](const std::string& text) {
    shared.push_back(text);
    return engine::TextShare::Outcome::Copied;
  });
  Click("Share");
  engine().RunFor(0.5);
  ASSERT_EQ(shared.size(), 1u);
  EXPECT_EQ(shared[0], DailyGame::ShareText(Day("2027-01-02"), Game().endDay(), Game().endReputation(), matches,
                                            hearts));
  EXPECT_TRUE(Shows("Copied")) << ScreenDump();
  engine::TextShare::SetHandler(nullptr);
  Click("Back to title");
  EXPECT_EQ(TextAt(kDailyText), fmt::format("Today's game: done, {0} heart{1}, {2} match{3}", hearts,
                                            hearts == 1 ? "" : "s", matches, matches == 1 ? "" : "es"));
  EXPECT_EQ(Daily().record.played, 1);

  // A second try the same day plays the same deal, as practice, and says so
  // when shared.
  Click("Today's game");
  EXPECT_EQ(Game().setup().kind, GameSetup::Kind::Practice);
  ASSERT_NO_FATAL_FAILURE(PlayOut());
  EXPECT_EQ(EndGameUIPanel::ShareText().rfind("Matchmaker, 2 Jan 2027 (practice): ", 0), 0u)
      << EndGameUIPanel::ShareText();
  Click("Back to title");
  EXPECT_EQ(Daily().record.played, 1);

  // The next day has a game of its own, and the run grows.
  ASSERT_NO_FATAL_FAILURE(OpenOn("2027-01-03"));
  EXPECT_EQ(TextAt(kDailyText), "Today's game: not played yet");
  Click("Today's game");
  EXPECT_EQ(Game().setup().kind, GameSetup::Kind::Daily);
  EXPECT_EQ(Game().setup().seed, DailyGame::SeedFor(Day("2027-01-03")));
  ASSERT_NO_FATAL_FAILURE(PlayOut());
  EXPECT_EQ(Daily().record.played, 2);
  EXPECT_EQ(Daily().RunOn(Day("2027-01-03")), 2);
  // A gap breaks it.
  ASSERT_NO_FATAL_FAILURE(OpenOn("2027-01-06"));
  EXPECT_EQ(Daily().RunOn(Day("2027-01-06")), 0);
  // The Records: the counts, and a mark for each of the last seven days.
  Click("Records");
  auto texts = [](const char* path) {
    std::vector<std::string> out;
    for (engine::SceneObject* row : engine::AutomationScript::FindPath(path)->children()) {
      engine::SceneObject* holder = row->Find("label") ? row->Find("label") : row;
      out.push_back(holder->GetComponent<engine::Text>()->text);
    }
    return out;
  };
  const auto best = *Daily().record.best;
  EXPECT_EQ(texts("UIRoot/RecordsUIPanel/card/scroll/content/daily"),
            (std::vector<std::string>{"Daily games played: 2", "Days in a row: 0", "Most days in a row: 2",
                                      fmt::format("Best: {0} heart{1}, {2} match{3}", best.hearts,
                                                  best.hearts == 1 ? "" : "s", best.matches,
                                                  best.matches == 1 ? "" : "es")}));
  const auto marks = texts("UIRoot/RecordsUIPanel/card/scroll/content/dailyMarks");
  ASSERT_EQ(marks.size(), 7u);
  // 31 Dec to 6 Jan: the 2nd and the 3rd were played.
  for (size_t i = 0; i < marks.size(); ++i)
    EXPECT_EQ(marks[i], i == 2 ? std::to_string(Daily().ResultOn(Day("2027-01-02"))->hearts)
                        : i == 3 ? std::to_string(Daily().ResultOn(Day("2027-01-03"))->hearts)
                                 : "-")
        << i;
  Click("Back");
  // A game of its own has nothing to share.
  Click("Start");
  ASSERT_NO_FATAL_FAILURE(PlayOut());
  EXPECT_FALSE(Shows("Share"));
  EXPECT_EQ(EndGameUIPanel::ShareText(), "");
}

TEST_F(DailyTitleTest, StartAndTodaysGameAskBeforeReplacingAGameInProgress) {
  for (const char* button : {"Start", "Today's game"}) {
    SCOPED_TRACE(button);
    ASSERT_NO_FATAL_FAILURE(OpenOn("2027-01-02"));
    Click("Start");
    CloseCard();
    Click("Menu");
    Click("Back to title");
    const auto before = Game().setup();
    Click(button);
    ASSERT_TRUE(Shows("Start a new game? The game in progress will be lost.")) << ScreenDump();
    Click("Cancel");
    EXPECT_EQ(Game().setup(), before);
    Click(button);
    Click("confirmStartButton");
    EXPECT_EQ(Game().setup().kind, std::string(button) == "Start" ? GameSetup::Kind::Free : GameSetup::Kind::Daily);
    for (const auto& e : fs::directory_iterator(dataDir())) fs::remove_all(e.path());
  }
}

// What a shared link names: a seed, or a day's game (an earlier day's is practice).
TEST_F(DailyTitleTest, ALinkStartsTheGameItNames) {
  ASSERT_NO_FATAL_FAILURE(OpenOn("2027-01-02", {{"game-seed", "12345"}}));
  EXPECT_TRUE(Game().gameInProgress());
  EXPECT_EQ(Game().setup().kind, GameSetup::Kind::Free);
  EXPECT_EQ(Game().setup().seed, 12345u);
  const auto dealt = Game().clientManager->SaveRoster();
  ASSERT_NO_FATAL_FAILURE(OpenOn("2027-01-02"));
  EXPECT_TRUE(Shows("Continue")) << "the link's game was saved";
  for (const auto& e : fs::directory_iterator(dataDir())) fs::remove_all(e.path());
  ASSERT_NO_FATAL_FAILURE(OpenOn("2027-01-05", {{"game-seed", "12345"}}));
  EXPECT_EQ(Game().clientManager->SaveRoster(), dealt) << "the same deal on another day";

  ASSERT_NO_FATAL_FAILURE(OpenOn("2027-01-02", {{"daily", "2026-12-31"}}));
  // A game in progress is not replaced without asking.
  ASSERT_TRUE(Shows("Start a new game? The game in progress will be lost.")) << ScreenDump();
  Click("confirmStartButton");
  EXPECT_EQ(Game().setup().kind, GameSetup::Kind::Practice);
  EXPECT_EQ(Game().setup().seed, DailyGame::SeedFor(Day("2026-12-31")));

  for (const auto& e : fs::directory_iterator(dataDir())) fs::remove_all(e.path());
  ASSERT_NO_FATAL_FAILURE(OpenOn("2027-01-02", {{"daily", "2027-01-02"}}));
  EXPECT_EQ(Game().setup().kind, GameSetup::Kind::Daily);
  // Today's deal by its seed is today's game, a practice once started.
  ASSERT_NO_FATAL_FAILURE(
      OpenOn("2027-01-02", {{"game-seed", std::to_string(DailyGame::SeedFor(Day("2027-01-02")))}}));
  Click("confirmStartButton");
  EXPECT_EQ(Game().setup().kind, GameSetup::Kind::Practice);

  for (const char* bad : {"2027-01-03", "2027-02-30", "tomorrow"}) {
    for (const auto& e : fs::directory_iterator(dataDir())) fs::remove_all(e.path());
    ASSERT_NO_FATAL_FAILURE(OpenOn("2027-01-02", {{"daily", bad}}));
    EXPECT_FALSE(Game().gameInProgress()) << bad;
    EXPECT_TRUE(Shows("Today's game")) << bad;
  }
}

}  // namespace
