// Every finished game is kept as a replay (its seed and the player's
// actions) and plays again exactly: the same end screen, the same log lines,
// and nothing counted twice in the records. A replay that plays out otherwise
// says where it parted. Played through the screens on the shipped assets.

#include <filesystem>
#include <cerrno>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "engine/app/SceneCalls.h"
#include "engine/core/RandomSource.h"
#include "engine/storage/Storage.h"
#include "game/DayManager.h"
#include "game/GameManager.h"
#include "game/ReplayPlayer.h"
#include "game/ReplayShelf.h"
#include "game/ui/RecordsUIPanel.h"
#include "korvane/core/FileSerializer.h"
#include "korvane/core/StatisticsManager.h"
#include "korvane/core/UserProfileManager.h"
#include "tests/game/PlayFixture.h"

namespace {

namespace fs = std::filesystem;

class ReplayTest : public playtest::PlayTest {
 protected:
  static constexpr const char* kEndScreen = "UIRoot/EndGameUIPanel/";

  bool Ended() const { return ShowsAnyUnder(kEndScreen); }
  // 'I' interviews the next contact in turn, 'S' searches, 'M' matches the
  // first two clients (a search when fewer than two are left).
  void Act(char action, int index) {
    const bool onLaptop = ShowsAnyUnder(kClientCards);
    if (action == 'M') {
      if (!onLaptop) Click("Laptop");
      if (LaptopClients().size() >= 2) {
        MatchFirstTwoBlindly();
        return;
      }
      action = 'S';
    }
    if (ShowsAnyUnder(kClientCards)) Click("Back");
    if (action == 'S') {
      Search();
      return;
    }
    Click("Phone");
    Click("Interview");
    std::vector<std::string> contacts = PhoneContacts();
    ASSERT_FALSE(contacts.empty()) << ScreenDump();
    Click(contacts[size_t(index) % contacts.size()]);
  }
  // A game from the title to its end screen, the pattern of actions played
  // over and over.
  void PlayToEnd(std::string_view pattern) {
    Click("Start");
    CloseCard();
    for (int i = 0; !Ended(); ++i) {
      ASSERT_LT(i, 100) << "the game does not end";
      ASSERT_NO_FATAL_FAILURE(Act(pattern[size_t(i) % pattern.size()], i));
      if (!Ended()) CloseCard();
    }
  }
  std::vector<std::string> EndScreen() const {
    std::vector<std::string> out;
    for (const playtest::ShownText& t : Screen())
      if (t.path.rfind(kEndScreen, 0) == 0) out.push_back(t.path + ": " + t.text);
    return out;
  }
  // The rules' own lines: each match's score.
  std::vector<std::string> RuleLines() const {
    std::vector<std::string> out;
    for (const engine::LogRecord& r : LogRecords())
      if (r.text.rfind("Match: ", 0) == 0) out.push_back(r.text);
    return out;
  }
  std::map<std::string, int32_t> Statistics() const {
    std::map<std::string, int32_t> out;
    auto* profile = Korvane::Toolbox::Instance()->GetManager<Korvane::UserProfile::UserProfileManager>();
    for (const auto& [key, value] : profile->GetDataManager<Korvane::StatisticsManager>()->staticsticsDictionary)
      out[key] = value;
    return out;
  }
  void FreshPlayer() {
    for (const auto& e : fs::directory_iterator(dataDir())) fs::remove_all(e.path());
    Relaunch();
  }
  GameReplay Newest() {
    std::vector<ReplayShelf::Entry> kept = ReplayShelf::List();
    EXPECT_FALSE(kept.empty());
    return kept.empty() ? GameReplay() : kept.front().replay;
  }
  ReplayPlayer& Player() { return *engine::FindObjectOfType<ReplayPlayer>(); }
  // Watches a replay to its end, as fast as it goes.
  void Watch(const GameReplay& replay) {
    Player().Watch(replay, 0.0f);
    Player().RunToEnd();
    engine().Step(3);
  }
};

TEST_F(ReplayTest, EveryReplayEndsExactlyAsTheGameDid) {
  struct Case {
    const char* pattern;
    int gamesBefore;  // games played to their end first in the same run
  };
  const Case cases[] = {{"S", 0}, {"ISM", 0}, {"MMSI", 1}, {"IIIISM", 0}, {"M", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(fmt::format("{} after {} games", c.pattern, c.gamesBefore));
    FreshPlayer();
    for (int g = 0; g < c.gamesBefore; ++g) {
      ASSERT_NO_FATAL_FAILURE(PlayToEnd("SI"));
      Click("Back to title");
    }
    ClearLog();
    ASSERT_NO_FATAL_FAILURE(PlayToEnd(c.pattern));
    const std::vector<std::string> endScreen = EndScreen(), ruleLines = RuleLines();
    const GameReplay replay = Newest();
    ASSERT_EQ(replay.endDay, GameManager::instance()->endDay());
    ASSERT_EQ(replay.actions.size(), size_t(GameManager::instance()->actions().size()));
    // Another run, whose random source stands anywhere.
    Relaunch();
    const auto statistics = Statistics();
    for (int i = 0; i < 17; ++i) engine::Random::Source().NextU32();
    ClearLog();
    Watch(replay);
    EXPECT_EQ(EndScreen(), endScreen);
    EXPECT_EQ(RuleLines(), ruleLines);
    EXPECT_FALSE(Player().parted()) << Player().verdict();
    EXPECT_EQ(Player().verdict(), fmt::format("replay: the game played out as it was played: day {0}, {1} "
                                              "reputation, {2} match{3}",
                                              replay.endDay, replay.endReputation, replay.endMatches,
                                              replay.endMatches == 1 ? "" : "es"));
    // Nothing of a watched game is counted or kept.
    EXPECT_EQ(Statistics(), statistics);
    EXPECT_EQ(Newest().number, replay.number);
    EXPECT_FALSE(fs::exists(fs::path(dataDir()) / SavedGame::kFileName));
    // The next game started is the player's own again.
    Click("Back to title");
    Click("Start");
    EXPECT_FALSE(GameManager::instance()->watching());
    EXPECT_TRUE(fs::exists(fs::path(dataDir()) / SavedGame::kFileName));
  }
}

TEST_F(ReplayTest, ATamperedReplayIsToldWhereItParted) {
  ASSERT_NO_FATAL_FAILURE(PlayToEnd("ISMS"));
  const GameReplay played = Newest();
  ASSERT_GE(played.actions.size(), 5u);
  struct Case {
    const char* name;
    std::function<void(GameReplay&)> tamper;
    std::string told;
  };
  const Case cases[] = {
      {"a reputation after an action", [](GameReplay& r) { r.actions[2].reputation += 5; },
       fmt::format("at action 3 of {0} (match", played.actions.size())},
      {"a client who never came", [](GameReplay& r) { r.actions[0].first = 999; },
       fmt::format("at action 1 of {0} (interview of client 999, day 1): client 999 is not at the agency",
                   played.actions.size())},
      {"a search in place of an interview",
       [](GameReplay& r) {
         r.actions[0].kind = GameAction::Kind::Search;
         r.actions[0].first = -1;
       },
       fmt::format("at action 1 of {0} (search, day 1): afterwards", played.actions.size())},
      {"actions cut short", [](GameReplay& r) { r.actions.resize(3); },
       "after its last action (3 of 3): the game was over on day"},
      {"another result", [](GameReplay& r) { r.endReputation += 1; }, "at its end"},
      {"another seed", [](GameReplay& r) { *r.setup.seed += 1; }, "at action "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameReplay tampered = played;
    c.tamper(tampered);
    Relaunch();
    ClearLog();
    Watch(tampered);
    EXPECT_TRUE(Player().parted());
    EXPECT_NE(Player().verdict().find("replay: parted from the recorded game " + c.told), std::string::npos)
        << Player().verdict();
    EXPECT_EQ(LogTexts(engine::LogLevel::Warning).back(), Player().verdict());
  }
}

}  // namespace

namespace {

// The Records list the kept games, newest first with the best marked, and
// Watch plays one at its pace to the same end screen.
TEST_F(ReplayTest, TheRecordsListTheKeptGamesAndWatchPlaysOne) {
  ASSERT_NO_FATAL_FAILURE(PlayToEnd("ISM"));
  const std::vector<std::string> endScreen = EndScreen();
  Click("Back to title");
  ASSERT_NO_FATAL_FAILURE(PlayToEnd("S"));
  Click("Back to title");
  Click("Records");
  // The rows below the fold, as they are laid out.
  std::vector<std::string> rows;
  auto* list = engine::AutomationScript::FindPath("UIRoot/RecordsUIPanel/card/scroll/content/replays");
  ASSERT_NE(list, nullptr);
  for (engine::SceneObject* row : list->children())
    if (row->activeSelf()) rows.push_back(row->Find("summaryText")->GetComponent<engine::Text>()->text);
  ASSERT_EQ(rows.size(), 2u);
  const std::vector<ReplayShelf::Entry> kept = ReplayShelf::List();
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_GT(kept[0].replay.number, kept[1].replay.number);
  for (size_t i = 0; i < kept.size(); ++i)
    EXPECT_EQ(rows[i], RecordsUIPanel::Summary(kept[i].replay, GameManager::instance()->Hearts(kept[i].replay.endMatches),
                                               kept[i].best));
  // The older game: its row's Watch (below the fold: pressed as a click).
  auto* row = engine::AutomationScript::FindPath("UIRoot/RecordsUIPanel/card/scroll/content/replays/RecordsReplayRow[1]");
  ASSERT_NE(row, nullptr);
  row->Find("watchButton")->GetComponent<engine::Button>()->Click();
  engine().Step(2);
  EXPECT_TRUE(GameManager::instance()->watching());
  EXPECT_FALSE(ShowsAnyUnder("UIRoot/RecordsUIPanel/"));
  for (int i = 0; i < 60 && !Ended(); ++i) engine().RunFor(1.0);
  ASSERT_TRUE(Ended()) << ScreenDump();
  EXPECT_EQ(EndScreen(), endScreen);
  EXPECT_FALSE(Player().parted()) << Player().verdict();
  Click("Back to title");
  EXPECT_TRUE(Shows("Start"));
}

// The desktop writes beside the game: games kept faster than the disk takes
// them are each kept, and listed, as the game has them.
TEST_F(ReplayTest, GamesKeptAheadOfTheDiskAreAllKept) {
  engine::Storage& storage = engine::Storage::Current();
  // A writer that lags well behind the game.
  storage.SetWriter([](std::function<void()> work) -> engine::ThreadJoin {
    auto thread = std::make_shared<std::thread>([work = std::move(work)] {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      work();
    });
    return [thread] {
      if (thread->joinable()) thread->join();
    };
  });
  Click("Start");
  GameReplay first = GameManager::instance()->MakeReplay();
  first.endDay = 4;
  first.endReputation = 20;
  GameReplay second = first;
  second.endMatches = first.endMatches + 1;
  ASSERT_TRUE(ReplayShelf::Keep(first));
  ASSERT_TRUE(ReplayShelf::Keep(second));
  const std::vector<ReplayShelf::Entry> kept = ReplayShelf::List();
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_EQ(kept[0].replay.number, 2);
  EXPECT_EQ(kept[0].replay.endMatches, second.endMatches);
  EXPECT_EQ(kept[1].replay.number, 1);
  storage.SetWriter({});

  // A best the disk refused is not taken as kept: the next game better
  // than the one on disk is the best.
  ExpectError("Cannot save replay-best.dat");
  GameReplay refused = second, next = second;
  refused.endMatches = second.endMatches + 2;
  next.endMatches = second.endMatches + 1;
  // The slot's write is a temporary file, a rename and a folder sync; the
  // best's write is the fourth change.
  storage.FailFrom(4, ENOSPC);
  EXPECT_FALSE(ReplayShelf::Keep(refused));
  storage.ClearFaults();
  ASSERT_TRUE(ReplayShelf::Keep(next));
  const std::vector<ReplayShelf::Entry> after = ReplayShelf::List();
  ASSERT_FALSE(after.empty());
  EXPECT_EQ(after.front().replay.endMatches, next.endMatches);
  EXPECT_TRUE(after.front().best);
}

}  // namespace
