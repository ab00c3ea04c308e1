// The game in progress kept in savedgame.dat: continued exactly, offered on
// the title only when there is one, and never lost to a bad file or a
// failed save. Played through the screens on the shipped assets.

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "engine/app/SceneCalls.h"
#include "engine/storage/Storage.h"
#include "game/SavedGame.h"
#include "game/ui/InGameUIPanel.h"
#include "korvane/core/FileSerializer.h"
#include "korvane/core/ProfileFileFormat.h"
#include "korvane/core/StatisticsManager.h"
#include "korvane/core/UserProfileManager.h"
#include "tests/game/PlayFixture.h"

namespace {

namespace fs = std::filesystem;
using Korvane::FileSerializer;

class SavedGameTest : public playtest::PlayTest {
 protected:
  static constexpr const char* kContinue = "UIRoot/StartGameUIPanel/startGamePanel/continueButton";
  static constexpr const char* kHudDay = "UIRoot/InGameUIPanel/bar/dayText";
  static constexpr const char* kToastHeading = "UIRoot/ToastUIPanel/toast/surface/headingText";
  static constexpr const char* kToastName = "UIRoot/ToastUIPanel/toast/surface/nameText";

  std::string SavePath() const { return (fs::path(dataDir()) / SavedGame::kFileName).string(); }
  bool SaveExists() const { return fs::exists(SavePath()); }
  bool ContinueOffered() const { return engine::AutomationScript::FindButton("Continue") != nullptr; }
  std::string FileBytes(const std::string& path) const {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // The files of the saved game in the data folder (the profile's are there too).
  std::vector<std::string> SavedGameFiles() const {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dataDir()))
      if (e.path().filename().string().rfind(SavedGame::kFileName, 0) == 0) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }

  // One day action: 'I' interviews the next contact in turn, 'S' searches,
  // 'M' matches the first two clients. Starts from wherever the last one
  // left the player (the laptop after a match).
  void Act(char action, int index) {
    bool onLaptop = ShowsAnyUnder(kClientCards);
    if (action == 'M') {
      MatchFirstTwoBlindly();
      return;
    }
    if (onLaptop) Click("Back");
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
  // What a player sees and hears after an action. An achievement's toast
  // belongs to the player's records, not to the game: one still on screen
  // when the program closed is not brought back.
  // A gain still counting up on the bar is taken at the value it counts to:
  // how far it has got depends on the frames since, not on the game.
  std::string Snapshot() const {
    std::string out;
    auto* hud = engine::FindObjectOfType<InGameUIPanel>();
    for (const playtest::ShownText& t : Screen()) {
      if (t.path.rfind("UIRoot/ToastUIPanel/", 0) == 0) continue;
      const bool counting = hud && hud->countingReputation() && t.path == "UIRoot/InGameUIPanel/bar/reputationText";
      out += "  " + t.path + ": " + (counting ? fmt::format("{}", hud->reputationTarget()) : t.text) + "\n";
    }
    return out + "music: " + Music() + "\n";
  }
  // The player's statistics, as the Records panel lists them.
  std::map<std::string, int32_t> Statistics() const {
    std::map<std::string, int32_t> out;
    auto* profile = Korvane::Toolbox::Instance()->GetManager<Korvane::UserProfile::UserProfileManager>();
    for (const auto& [key, value] : profile->GetDataManager<Korvane::StatisticsManager>()->staticsticsDictionary)
      out[key] = value;
    return out;
  }
  // What the game logged on the way. Which pooled audio source plays an
  // effect, and when a list's pool sets itself up, depends on how long the
  // program has run, not on the game; so does where a button's click sound
  // falls among what the button does. The clicks are left out (a game
  // continued after a match starts in the office, not on the laptop, and
  // takes one tap fewer to its next action). Nor are the profile's own
  // files: an unchanged one is not written again, and a continued run has
  // written none of them yet.
  std::string GameLog() const {
    auto profileSaved = [](const std::string& line) {
      const std::string saved = ".dat saved.";
      return line.size() > saved.size() && line.compare(line.size() - saved.size(), saved.size(), saved) == 0 &&
             line != std::string("info: ") + SavedGame::kFileName + " saved.";
    };
    std::string out;
    for (std::string line : LogLines()) {
      if (line == "info: Instantiating new audio source" || line == "info: Play SE: sfx_click" ||
          line == "info: Play SFX: sfx_click" || line.find("already exist in poolable dictionary") != std::string::npos ||
          profileSaved(line))
        continue;
      if (line.rfind("info: Play SFX: ", 0) == 0) line = "info: Play SE: " + line.substr(16);
      out += line + "\n";
    }
    return out;
  }
};

constexpr const char* kActions = "ISMSISSMSSSSISS";

// The uninterrupted game, and for one kind of stop (after an interview, a
// search, a match, or a day whose leavers the player has not seen yet) the
// same game closed there and continued: from the continue on, every action
// shows the same screens, plays the same music and writes the same log.
TEST_F(SavedGameTest, AContinuedGamePlaysOnExactlyAsTheUninterruptedOne) {
  struct Step {
    std::string log;
    std::string screen;
  };
  std::vector<Step> whole;
  std::vector<bool> leavers;
  std::vector<std::string> leavingPage;  // the card's texts on that page
  Click("Start");
  CloseCard();
  for (int i = 0; kActions[i] && !ShowsAnyUnder("UIRoot/EndGameUIPanel/"); ++i) {
    ClearLog();
    ASSERT_NO_FATAL_FAILURE(Act(kActions[i], i));
    Step step{GameLog(), Snapshot()};
    whole.push_back(step);
    PressOK();
    leavers.push_back(PopupOpen());
    std::string page;
    for (const playtest::ShownText& t : Screen())
      if (t.path.rfind(kPopup, 0) == 0) page += t.text + "\n";
    leavingPage.push_back(leavers.back() ? page : "");
    CloseCard();
  }
  ASSERT_GE(whole.size(), 8u) << "the game ended too early to show anything";
  const auto wholeStatistics = Statistics();

  auto firstOf = [&](char kind) -> int {
    for (size_t i = 0; i < whole.size() - 1; ++i)
      if (kActions[i] == kind && !leavers[i]) return int(i);
    return -1;
  };
  int firstLeavers = -1;
  for (size_t i = 0; i < whole.size() - 1 && firstLeavers < 0; ++i)
    if (leavers[i]) firstLeavers = int(i);
  struct Case {
    const char* name;
    int stopAfter;
  };
  const Case cases[] = {{"interview", firstOf('I')}, {"search", firstOf('S')}, {"match", firstOf('M')},
                        {"unseen leavers", firstLeavers}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_GE(c.stopAfter, 0) << "the game at this seed has no such action";
    // A fresh player, as for the uninterrupted game: the records (and what
    // they announce) follow the game as well.
    for (const auto& e : fs::directory_iterator(dataDir())) fs::remove_all(e.path());
    Relaunch();
    Click("Start");
    CloseCard();
    for (int i = 0; i <= c.stopAfter; ++i) {
      ASSERT_NO_FATAL_FAILURE(Act(kActions[i], i));
      if (i < c.stopAfter) CloseCard();
    }
    // The card of the last action is still open when the program goes.
    Relaunch();
    ASSERT_TRUE(ContinueOffered()) << ScreenDump();
    Click("Continue");
    EXPECT_EQ(TextAt(kHudDay), fmt::format("day {}", c.stopAfter + 2));
    EXPECT_TRUE(ShowsAnyUnder("UIRoot/OfficeUIPanel/"));
    if (leavers[size_t(c.stopAfter)]) {
      std::string page;
      for (const playtest::ShownText& t : Screen())
        if (t.path.rfind(kPopup, 0) == 0) page += t.text + "\n";
      EXPECT_EQ(page, leavingPage[size_t(c.stopAfter)]);
    }
    CloseCard();
    for (size_t i = size_t(c.stopAfter) + 1; i < whole.size(); ++i) {
      SCOPED_TRACE(fmt::format("action {} ({})", i, kActions[i]));
      ClearLog();
      ASSERT_NO_FATAL_FAILURE(Act(kActions[i], int(i)));
      EXPECT_EQ(GameLog(), whole[i].log);
      EXPECT_EQ(Snapshot(), whole[i].screen);
      CloseCard();
    }
    EXPECT_EQ(Statistics(), wholeStatistics);
  }
}

TEST_F(SavedGameTest, ContinueIsOfferedExactlyWhileASavedGameExists) {
  EXPECT_FALSE(ContinueOffered());
  Click("Start");
  EXPECT_TRUE(SaveExists());
  CloseCard();
  Click("Menu");
  Click("Back to title");
  ASSERT_TRUE(ContinueOffered()) << ScreenDump();
  // Continue sits above Start.
  auto* ui = &engine::UIModule::Current();
  EXPECT_LT(ui->VisibleRectOf(engine::AutomationScript::FindPath(kContinue)).y,
            ui->VisibleRectOf(engine::AutomationScript::FindButton("Start")->sceneObject()).y);
  Relaunch();
  EXPECT_TRUE(ContinueOffered());
  Click("Continue");
  EXPECT_EQ(TextAt(kHudDay), "day 1");
  EXPECT_FALSE(PopupOpen());
}

TEST_F(SavedGameTest, AFinishedGameLeavesNoSavedGame) {
  Click("Start");
  CloseCard();
  // Searching every day wears every client's patience out; the reputation
  // follows them down.
  for (int day = 0; day < 40 && !ShowsAnyUnder("UIRoot/EndGameUIPanel/"); ++day) {
    ASSERT_NO_FATAL_FAILURE(Search());
    if (!ShowsAnyUnder("UIRoot/EndGameUIPanel/")) CloseCard();
  }
  ASSERT_TRUE(ShowsAnyUnder("UIRoot/EndGameUIPanel/")) << ScreenDump();
  EXPECT_FALSE(SaveExists());
  Click("Back to title");
  EXPECT_FALSE(ContinueOffered());
  Relaunch();
  EXPECT_FALSE(ContinueOffered());
}

TEST_F(SavedGameTest, StartAsksBeforeItReplacesTheSavedGame) {
  Click("Start");
  CloseCard();
  ASSERT_NO_FATAL_FAILURE(Search());
  CloseCard();
  Relaunch();
  const std::string before = FileBytes(SavePath());
  Click("Start");
  EXPECT_TRUE(Shows("Start a new game? The game in progress will be lost."));
  // Cancel, and the back key, leave everything as it was.
  Click("Cancel");
  EXPECT_FALSE(Shows("Start a new game? The game in progress will be lost."));
  EXPECT_TRUE(ContinueOffered());
  Click("Start");
  engine::UIModule::Current().PressBackButton();
  engine().Step();
  EXPECT_FALSE(Shows("Start a new game? The game in progress will be lost."));
  EXPECT_EQ(FileBytes(SavePath()), before);
  // Start on the question starts afresh, and the new game is the saved one.
  Click("Start");
  Click("Start");
  EXPECT_EQ(TextAt(kHudDay), "day 1");
  EXPECT_NE(FileBytes(SavePath()), before);
}

// A file that cannot be continued is moved aside with one error naming it,
// and the title offers no Continue.
TEST_F(SavedGameTest, AnUnusableSavedGameIsMovedAsideWithOneError) {
  Click("Start");
  CloseCard();
  SavedGame good;
  ASSERT_EQ(FileSerializer::LoadFile(SavedGame::kFileName, good), FileSerializer::LoadOutcome::Loaded);
  ASSERT_FALSE(good.clients.empty());

  struct Case {
    const char* name;
    std::function<void(SavedGame&)> change;  // empty: the bytes are damaged instead
    const char* problem;
  };
  const Case cases[] = {
      {"damaged", nullptr, "Cannot load savedgame.dat"},
      {"perk gone", [](SavedGame& g) { g.clients[0].selfPerks[0] = "Juggler"; }, "the perk 'Juggler'"},
      {"sprite gone", [](SavedGame& g) { g.clients[1].appearance[0].second = "hair_gone"; }, "the sprite 'hair_gone'"},
      {"random state", [](SavedGame& g) { g.randomState = "seven"; }, "random source state"},
      {"records of a client never given out", [](SavedGame& g) { g.records->interviewedClients = {g.clientIdCount}; },
       "interviewed client 0 has the identifier"},
      {"records counting twice", [](SavedGame& g) { g.records->interviewedClients = {0, 0}; },
       "interviewed client 1 (0) is out of order or repeated"},
      {"records below 0", [](SavedGame& g) { g.records->clientsLeft = -1; },
       "the saved game's records field 'clientsLeft' is -1, below 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& e : fs::directory_iterator(dataDir())) fs::remove(e.path());
    SavedGame changed = good;
    if (c.change) c.change(changed);
    ASSERT_TRUE(FileSerializer::SaveDataToFile(changed, SavedGame::kFileName));
    if (!c.change) {
      std::string bytes = FileBytes(SavePath());
      bytes[bytes.size() / 2] ^= 0x5A;
      std::ofstream(SavePath(), std::ios::binary) << bytes;
    }
    ExpectError(c.problem);
    Relaunch();
    EXPECT_FALSE(ContinueOffered());
    // The player is told too, not only the log: the toast slides in.
    for (int frame = 0; frame < 30; ++frame) engine().Step();
    EXPECT_EQ(TextAt(kToastHeading), "Could not be read, so it starts afresh");
    EXPECT_EQ(TextAt(kToastName), "Your saved game");
    int errors = 0;
    for (const std::string& line : LogTexts(engine::LogLevel::Error)) {
      EXPECT_NE(line.find("savedgame.dat"), std::string::npos) << line;
      EXPECT_NE(line.find(c.problem), std::string::npos) << line;
      ++errors;
    }
    EXPECT_EQ(errors, 1);
    EXPECT_FALSE(SaveExists());
    std::vector<std::string> files = SavedGameFiles();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].rfind("savedgame.dat.corrupt-", 0), 0u) << files[0];
    ClearLog();
  }
}

// A game saved before the saved game kept the records (version 1) still
// continues; the next save writes the current version.
TEST_F(SavedGameTest, AGameSavedByTheFirstVersionStillContinues) {
  Click("Start");
  CloseCard();
  ASSERT_NO_FATAL_FAILURE(Search());
  CloseCard();
  SavedGame game;
  ASSERT_EQ(FileSerializer::LoadFile(SavedGame::kFileName, game), FileSerializer::LoadOutcome::Loaded);
  nlohmann::json payload = game.ToPayload();
  for (const char* later : {"records", "kind", "seed", "dailyDay", "actions"}) payload.erase(later);
  std::ofstream(SavePath(), std::ios::binary)
      << Korvane::ProfileFileFormat::Frame(SavedGame::PayloadTypeName,
                                           Korvane::ProfileFileFormat::EncodePayload(payload), 1);
  Relaunch();
  ASSERT_TRUE(ContinueOffered()) << ScreenDump();
  Click("Continue");
  EXPECT_EQ(TextAt(kHudDay), "day 2");
  EXPECT_TRUE(LogTexts(engine::LogLevel::Error).empty());
  ASSERT_NO_FATAL_FAILURE(Search());
  SavedGame after;
  ASSERT_EQ(FileSerializer::LoadFile(SavedGame::kFileName, after), FileSerializer::LoadOutcome::Loaded);
  EXPECT_TRUE(after.records.has_value());
  EXPECT_EQ(uint8_t(FileBytes(SavePath())[4]), SavedGame::PayloadVersion);
}

// A saved game from a newer version of the game is left where it is, with
// one error saying so, and not offered.
TEST_F(SavedGameTest, ASavedGameOfANewerVersionIsKeptAndNotOffered) {
  SavedGame game;
  game.currentDay = 3;
  game.clientIdCount = 0;
  game.randomState = engine::RandomSource().State();
  const std::string bytes = Korvane::ProfileFileFormat::Frame(
      SavedGame::PayloadTypeName, Korvane::ProfileFileFormat::EncodePayload(game.ToPayload()),
      SavedGame::PayloadVersion + 1);
  std::ofstream(SavePath(), std::ios::binary) << bytes;
  ExpectError("newer");
  Relaunch();
  EXPECT_FALSE(ContinueOffered());
  std::vector<std::string> errors = LogTexts(engine::LogLevel::Error);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("savedgame.dat"), std::string::npos) << errors[0];
  EXPECT_EQ(FileBytes(SavePath()), bytes);
  // A new game in this run does not write over it either.
  Click("Start");
  EXPECT_EQ(FileBytes(SavePath()), bytes);
}

// A save that fails midway keeps the saved game before it; the game goes on.
TEST_F(SavedGameTest, AFailedSaveKeepsThePreviousSavedGame) {
  Click("Start");
  CloseCard();
  const std::string before = FileBytes(SavePath());
  for (auto step : {engine::Storage::Step::Write, engine::Storage::Step::Rename}) {
    engine().storage().FailNext(step);
    ExpectError("Cannot save savedgame.dat");
    const size_t errorsBefore = LogTexts(engine::LogLevel::Error).size();
    ASSERT_NO_FATAL_FAILURE(Search());
    EXPECT_EQ(LogTexts(engine::LogLevel::Error).size(), errorsBefore + 1);
    EXPECT_EQ(FileBytes(SavePath()), before);
    // Told once the day's card is closed.
    CloseCard();
    for (int frame = 0; frame < 30; ++frame) engine().Step();
    EXPECT_EQ(TextAt(kToastHeading), "Could not be saved");
    EXPECT_EQ(TextAt(kToastName), "Your saved game");
  }
  EXPECT_EQ(SavedGameFiles(), (std::vector<std::string>{"savedgame.dat"}));
  // The game went on, and the next save that works keeps it.
  ASSERT_NO_FATAL_FAILURE(Search());
  CloseCard();
  Relaunch();
  Click("Continue");
  EXPECT_EQ(TextAt(kHudDay), "day 4");
}

// Going to the background or being closed keeps the game as it is now, also
// between two actions.
TEST_F(SavedGameTest, TheGameIsSavedWhenTheProgramGoesToTheBackgroundOrEnds) {
  Click("Start");
  CloseCard();
  ASSERT_NO_FATAL_FAILURE(Search());
  fs::remove(SavePath());
  engine::InputEvent suspend;
  suspend.kind = engine::InputEvent::Kind::Suspend;
  engine().PushInput(suspend);
  engine().Step();
  EXPECT_TRUE(SaveExists());
  fs::remove(SavePath());
  engine().NotifyQuit();
  EXPECT_TRUE(SaveExists());
}

}  // namespace
