// A profile file the game cannot use but leaves where it is (one from a
// newer version, a folder or a pipe in its place, a path too long) keeps
// none of this run's progress of its kind: the player is told so once, on
// screen, naming what it holds as they know it and why, and the file stays
// as it was through a game.

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/PlayerNotices.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/SavedGame.h"
#include "game/ui/ToastUIPanel.h"
#include "korvane/core/ProfileFileFormat.h"
#include "korvane/presentation/SettingsData.h"
#include "korvane/presentation/SettingsManager.h"
#include "korvane/presentation/UIManager.h"
#include "tests/game/PlayFixture.h"

namespace {

namespace fs = std::filesystem;
using Toast = std::pair<std::string, std::string>;  // heading, name

constexpr const char* kHeading = "UIRoot/ToastUIPanel/toast/surface/headingText";
constexpr const char* kName = "UIRoot/ToastUIPanel/toast/surface/nameText";

class FileLeftAloneTest : public playtest::PlayTest {
 protected:
  std::string PathOf(const std::string& file) const { return (fs::path(dataDir()) / file).string(); }
  std::string Bytes(const std::string& file) const {
    std::ifstream in(PathOf(file), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Every toast shown over that many seconds of frames, in order.
  std::vector<Toast> ToastsOver(double seconds) {
    std::vector<Toast> seen;
    for (double t = 0; t < seconds; t += engine().options().fixedStep) {
      engine().Step();
      Toast now{TextAt(kHeading), TextAt(kName)};
      if (!now.first.empty() && (seen.empty() || seen.back() != now)) seen.push_back(now);
    }
    return seen;
  }
};

TEST_F(FileLeftAloneTest, EachKindOfFileLeftInPlaceIsToldOnceAndStaysAsItWas) {
  const std::string newerSettings = Korvane::ProfileFileFormat::Frame(
      Korvane::SettingsData::PayloadTypeName,
      Korvane::ProfileFileFormat::EncodePayload(Korvane::SettingsData().ToPayload()),
      Korvane::SettingsData::PayloadVersion + 1);
  struct Case {
    const char* what;
    std::string file;
    std::function<void(const std::string& path)> make;
    Toast told;
  };
  const Case cases[] = {
      {"settings of a newer version", Korvane::SettingsManager::kFileName,
       [&](const std::string& path) { std::ofstream(path, std::ios::binary) << newerSettings; },
       {"Made by a newer version: progress not kept", "Your settings"}},
      {"a folder where the records go", "statistics.dat", [](const std::string& path) { fs::create_directory(path); },
       {"Something is in its place: progress not kept", "Your records"}},
      {"a pipe where the saved game goes", SavedGame::kFileName,
       [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); },
       {"Something is in its place: progress not kept", "Your saved game"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& e : fs::directory_iterator(dataDir())) fs::remove_all(e.path());
    const std::string path = PathOf(c.file);
    c.make(path);
    const fs::file_type type = fs::symlink_status(path).type();
    const std::string bytes = type == fs::file_type::regular ? Bytes(c.file) : "";
    ExpectError("newer");
    Relaunch();
    EXPECT_EQ(ToastsOver(4), (std::vector<Toast>{c.told})) << ScreenDump();
    // A whole day of play saves everything else but never that file, and
    // says nothing more about it.
    Click("Start");
    CloseCard();
    ASSERT_NO_FATAL_FAILURE(Search());
    CloseCard();
    engine().NotifyQuit();
    EXPECT_EQ(ToastsOver(4), std::vector<Toast>{}) << ScreenDump();
    EXPECT_EQ(fs::symlink_status(path).type(), type);
    if (type == fs::file_type::regular) { EXPECT_EQ(Bytes(c.file), bytes); }
  }
}

// Data folder paths beyond what the system takes: every file's path is too
// long, and the player hears it once for all of them, the saved game named
// first.
class FileLeftAloneLongPathTest : public FileLeftAloneTest {
 protected:
  void SetUp() override {
    ExpectError("File name too long");
    FileLeftAloneTest::SetUp();
  }
  engine::EngineOptions Options() override {
    engine::EngineOptions options = FileLeftAloneTest::Options();
    std::string deep = dataDir();
    while (deep.size() <= 4096) deep += "/" + std::string(200, 'd');
    options.dataDir = deep;
    return options;
  }
};

TEST_F(FileLeftAloneLongPathTest, APathTooLongIsToldOnceForEveryFile) {
  std::vector<Toast> shown = ToastsOver(6);
  ASSERT_FALSE(shown.empty()) << ScreenDump();
  EXPECT_EQ(shown.front(), (Toast{"Its folder's path is too long: progress not kept", "Your saved game and 7 more"}))
      << ScreenDump();
}

// Each way a toast words a problem fits its lines, and none names a file.
TEST_F(FileLeftAloneTest, EveryNoticeIsWordedToFitWithoutAFileName) {
  using Kind = engine::PlayerNotice::Kind;
  using Why = engine::PlayerNotice::Why;
  auto* toast = Korvane::Toolbox::Instance()->GetManager<Korvane::UIManager>()->GetPanel<ToastUIPanel>();
  ASSERT_NE(toast, nullptr);
  const char* files[] = {"savedgame.dat", "statistics.dat",     "achievements.dat",       "dailyLogin.dat",
                         "settings.dat",  "levelManager.dat",   "stackableInventory.dat", "future.dat"};
  std::vector<engine::PlayerNotice> notices{{Kind::NothingKept, ""}};
  for (const char* file : files) {
    notices.push_back({Kind::FileNotRead, file});
    notices.push_back({Kind::FileNotSaved, file});
    for (Why why : {Why::None, Why::NewerVersion, Why::SomethingInItsPlace, Why::PathTooLong, Why::CannotOpen})
      notices.push_back({Kind::FileLeftAlone, file, why});
  }
  std::set<std::string> headings, names{"Your achievements and 6 more"};
  for (const engine::PlayerNotice& notice : notices) {
    auto [heading, name] = ToastUIPanel::Wording(notice);
    EXPECT_EQ(name.find(".dat"), std::string::npos) << name;
    headings.insert(heading);
    names.insert(name);
  }
  auto fits = [](engine::Text& line, const std::string& text) {
    line.SetText(text);
    // The toast grows with its lines, up to two for each of them.
    const float width = line.sceneObject()->GetComponent<engine::RectTransform>()->sizeDelta.x;
    const float height = line.preferredHeight(width);
    EXPECT_LE(height, 2 * line.fontSize * line.lineSpacing + 1) << "'" << text << "' takes " << height << " px at " << width;
  };
  for (const std::string& heading : headings) fits(*toast->headingText, heading);
  for (const std::string& name : names) fits(*toast->nameText, name);
}

}  // namespace
