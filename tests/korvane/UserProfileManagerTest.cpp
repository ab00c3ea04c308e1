/*
 * Checks that a player's profile is loaded at start, saved, reloaded and deleted through one
 * manager that holds five data managers, each with a file of its own. Loading a small scene starts
 * it, and the tests then reach the data managers by class. The five are handled in a fixed order,
 * which the logs and the dictionary keys both show. Files are independent: a missing one gives a
 * warning and a damaged one an error, and the rest still load. Deleting touches the files but not
 * the data in memory.
 */
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/storage/Storage.h"

#include "engine/core/Json.h"
#include "korvane/core/AchievementProgress.h"
#include "korvane/core/DailyLoginManager.h"
#include "korvane/core/LevelManager.h"
#include "korvane/core/PlayerInventory.h"
#include "korvane/core/StatisticsManager.h"
#include "korvane/core/Toolbox.h"
#include "korvane/core/UserProfileManager.h"
#include "tests/support/EngineFixture.h"

namespace {

namespace fs = std::filesystem;
using engine::LogLevel;
using Korvane::Achievements::AchievementProgress;
using Korvane::UserProfile::UserProfileManager;
using Lines = std::vector<std::string>;

// The smallest scene that starts a profile: a toolbox with the profile
// manager below it.
constexpr const char* kProfileScene = R"({"roots": [
  {"name": "Toolbox", "components": [{"type": "Korvane.Toolbox"}], "children": [
    {"name": "UserProfile", "components": [{"type": "Korvane.UserProfile.UserProfileManager"}]}]}]})";

class UserProfileManagerTest : public testsupport::EngineTest {
 protected:
  // Loads the scene from the fixture's data directory state as it stands, so files written before
  // this call are what the profile finds. The manager comes from the toolbox, which is also what
  // tests the registration.
  UserProfileManager* Start() {
    AddFile("scenes/Profile.scene.json", kProfileScene);
    std::vector<std::string> errors;
    // The error list may be empty even when loading fails, so it is checked before its first entry
    // is printed.
    EXPECT_TRUE(engine().LoadScene("Profile", &errors)) << (errors.empty() ? "" : errors[0]);
    return Korvane::Toolbox::Instance()->GetManager<UserProfileManager>();
  }
};

TEST_F(UserProfileManagerTest, AFirstStartReportsTheFiveMissingFilesInOrder) {
  UserProfileManager* profile = Start();
  ASSERT_NE(profile, nullptr);
  EXPECT_EQ(LogTexts(LogLevel::Warning),
            (Lines{"No file levelManager.dat found.", "No file dailyLogin.dat found.",
                   "No file stackableInventory.dat found.", "No file statistics.dat found.",
                   "No file achievements.dat found."}));
  // The keys follow the same order as the files above, and each is the full type name of its
  // class.
  EXPECT_EQ(profile->serializedDataDict.keys(),
            (Lines{"Korvane.LevelManager", "Korvane.DailyLoginManager", "Korvane.Inventory.PlayerInventory",
                   "Korvane.StatisticsManager", "Korvane.Achievements.AchievementProgress"}));
  EXPECT_TRUE(profile->GetDataManager<Korvane::LevelManager>()->levelDictionary.empty());
  // With no file to read, a data manager keeps its default state instead of being left out, so
  // callers get an object they can use.
  EXPECT_EQ(profile->GetDataManager<Korvane::DailyLoginManager>()->dailyLoginData, Korvane::DailyLoginData());
  EXPECT_TRUE(profile->GetDataManager<Korvane::Inventory::PlayerInventory>()->stackableDictionary.empty());
  EXPECT_TRUE(profile->GetDataManager<Korvane::StatisticsManager>()->staticsticsDictionary.empty());
  EXPECT_TRUE(profile->GetDataManager<AchievementProgress>()->achievementDictionary.empty());
}

TEST_F(UserProfileManagerTest, ASavedProfileIsLoadedAtTheNextStart) {
  UserProfileManager* profile = Start();
  // Four of the five managers get a value that differs from an empty start, so a file that was not
  // read back would show up below.
  profile->GetDataManager<Korvane::Inventory::PlayerInventory>()->AddStackable(Korvane::StackableItem("gem", "red", 5));
  profile->GetDataManager<Korvane::LevelManager>()->RegisterLevelRecord("hero", 2, 7);
  profile->GetDataManager<Korvane::StatisticsManager>()->staticsticsDictionary.insert("matches", 3);
  Korvane::Achievements::AchievementData firstMatch{"firstMatch", "matchesMade", 1, 1, true};
  profile->GetDataManager<AchievementProgress>()->achievementDictionary.insert("firstMatch", firstMatch);
  ClearLog();
  profile->SaveAllData();
  EXPECT_EQ(LogTexts(LogLevel::Info), (Lines{"levelManager.dat saved.", "dailyLogin.dat saved.",
                                             "stackableInventory.dat saved.", "statistics.dat saved.",
                                             "achievements.dat saved."}));

  RestartEngine();
  ClearLog();
  // The pointer is fetched anew, because the earlier manager belonged to the engine before the
  // restart.
  profile = Start();
  // A missing file would give a warning, as on a first start, so an empty list means that all five
  // were found.
  EXPECT_TRUE(LogTexts(LogLevel::Warning).empty());
  auto* inventory = profile->GetDataManager<Korvane::Inventory::PlayerInventory>();
  ASSERT_NE(inventory, nullptr);
  // The key joins the item's first two parts with a hyphen: "gem" and "red" give "gem-red".
  EXPECT_EQ(inventory->GetStackableItemKey("gem-red"), Korvane::StackableItem("gem", "red", 5));
  EXPECT_EQ(profile->GetDataManager<Korvane::LevelManager>()->levelDictionary.at("hero"),
            Korvane::LevelRecord("hero", 2, 7));
  EXPECT_EQ(profile->GetDataManager<Korvane::StatisticsManager>()->staticsticsDictionary.at("matches"), 3);
  EXPECT_EQ(profile->GetDataManager<AchievementProgress>()->achievementDictionary.at("firstMatch"), firstMatch);
}

TEST_F(UserProfileManagerTest, ADamagedFileAtStartIsKeptAsideAndTheOthersStillLoad) {
  // A data manager can save without a profile around it, which puts a good file beside the damaged
  // one before anything is loaded.
  Korvane::StatisticsManager statistics;
  statistics.staticsticsDictionary.insert("matches", 3);
  statistics.SaveData();
  {
    // The braces around this stream matter: it must be flushed and closed before Start reads the
    // file.
    std::ofstream out(fs::path(dataDir()) / "levelManager.dat", std::ios::binary);
    // Four letters and one byte make the 5 bytes that the expected error reports.
    out << "KVPF\x01";
  }
  ExpectError("Cannot load levelManager.dat: it is 5 bytes, too short for the header of a profile file");
  UserProfileManager* profile = Start();
  EXPECT_TRUE(profile->GetDataManager<Korvane::LevelManager>()->levelDictionary.empty());
  EXPECT_EQ(profile->GetDataManager<Korvane::StatisticsManager>()->staticsticsDictionary.at("matches"), 3);
  // Neither levelManager.dat nor statistics.dat is listed: both exist, and a damaged file is
  // reported as an error, not as missing.
  EXPECT_EQ(LogTexts(LogLevel::Warning),
            (Lines{"No file dailyLogin.dat found.", "No file stackableInventory.dat found.",
                   "No file achievements.dat found."}));
  // Only the start of the name is compared, so the test does not depend on what follows
  // "corrupt-".
  bool keptAside = false;
  for (auto& e : fs::directory_iterator(dataDir()))
    keptAside |= e.path().filename().string().rfind("levelManager.dat.corrupt-", 0) == 0;
  EXPECT_TRUE(keptAside);
}

TEST_F(UserProfileManagerTest, ASecondDataManagerOfAClassIsIgnored) {
  UserProfileManager* profile = Start();
  auto* first = profile->GetDataManager<Korvane::StatisticsManager>();
  first->staticsticsDictionary.insert("kept", 1);
  // The registered instance must stay, since others may hold pointers to it; the count stays at
  // five as well.
  profile->AddDataManager<Korvane::StatisticsManager>();
  EXPECT_EQ(profile->GetDataManager<Korvane::StatisticsManager>(), first);
  EXPECT_EQ(profile->serializedDataDict.size(), 5u);
}

TEST_F(UserProfileManagerTest, AnUnregisteredClassGivesNone) {
  // There is no toolbox here, so nothing has filled this profile and it starts without any data
  // manager.
  auto* object = world().CreateObject("Loose");
  auto* profile = object->AddComponent<UserProfileManager>();
  EXPECT_EQ(profile->GetDataManager<Korvane::StatisticsManager>(), nullptr);
  profile->AddDataManager<Korvane::StatisticsManager>();
  EXPECT_NE(profile->GetDataManager<Korvane::StatisticsManager>(), nullptr);
  EXPECT_EQ(profile->GetDataManager<Korvane::LevelManager>(), nullptr);
  // Asking for an absent class is silent, unlike a panel lookup, and adding a manager by hand does
  // not report a missing file either.
  EXPECT_TRUE(LogLines().empty());
}

TEST_F(UserProfileManagerTest, DeleteAllRemovesEveryFileAndKeepsWhatIsInMemory) {
  UserProfileManager* profile = Start();
  profile->GetDataManager<Korvane::StatisticsManager>()->staticsticsDictionary.insert("matches", 3);
  profile->SaveAllData();
  ClearLog();
  profile->DeleteAllData();
  EXPECT_EQ(LogTexts(LogLevel::Info), (Lines{"levelManager.dat deleted.", "dailyLogin.dat deleted.",
                                             "stackableInventory.dat deleted.", "statistics.dat deleted.",
                                             "achievements.dat deleted."}));
  std::vector<std::string> left;
  // The storage lock file is left out of the count, because it is not profile data and may remain
  // while the engine runs.
  for (auto& e : fs::directory_iterator(dataDir()))
    if (e.path().filename() != engine::Storage::kLockFile) left.push_back(e.path().filename().string());
  EXPECT_EQ(left, Lines{});
  EXPECT_EQ(profile->GetDataManager<Korvane::StatisticsManager>()->staticsticsDictionary.at("matches"), 3);
}

// The game's own scene places the profile under the toolbox, so that the
// profile loads at start. (Loading that scene needs the game's components,
// which this suite does not link, so its data is read instead.)
TEST_F(UserProfileManagerTest, TheMainScenePlacesTheProfileUnderTheToolbox) {
  std::ifstream in(fs::path(ShippedAssets()) / "scenes" / "Main.scene.json");
  ASSERT_TRUE(in) << "no main scene in " << ShippedAssets();
  engine::Json scene = engine::Json::parse(in);
  // Points into scene, which therefore has to outlive it. Were several roots to carry a toolbox,
  // the last would be taken.
  const engine::Json* toolbox = nullptr;
  for (const auto& root : scene.at("roots"))
    for (const auto& component : root.value("components", engine::Json::array()))
      if (component.value("type", "") == "Korvane.Toolbox") toolbox = &root;
  ASSERT_NE(toolbox, nullptr);
  int profiles = 0;
  // The lambda calls itself to walk the tree, so it needs a named std::function, captured by
  // reference.
  std::function<void(const engine::Json&)> count = [&](const engine::Json& object) {
    // The comparison gives 0 or 1, which is added to the count. Objects without components or
    // children fall back to an empty array.
    for (const auto& component : object.value("components", engine::Json::array()))
      profiles += component.value("type", "") == UserProfileManager::StaticTypeName();
    for (const auto& child : object.value("children", engine::Json::array())) count(child);
  };
  // The walk starts at the children, so a profile on the toolbox object itself would not count,
  // while one at any depth below it does.
  for (const auto& child : toolbox->value("children", engine::Json::array())) count(child);
  // Exactly one is required: with none the profile would not load at start, and a second would be
  // a rival for the same files.
  EXPECT_EQ(profiles, 1);
}

}  // namespace
