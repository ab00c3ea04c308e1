/*
 * Exercises the saving, loading and deleting of profile files, through the managers and through
 * FileSerializer itself, in a real directory on disk. The usual path is to fill an object, save
 * it, load into a second object and compare the two, with the log and the directory listing
 * showing side effects. Damaged or foreign bytes are written straight to disk, and storage
 * failures are armed with FailNext just ahead of the call that has to meet them. Errors a test
 * provokes are announced with ExpectError beforehand, and ClearLog cuts off the lines of the
 * setup, so the order of these calls matters.
 */
#include <algorithm>
#include <functional>
#include <cstdint>
#include <filesystem>
#include <fstream>

#include <sys/stat.h>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Clock.h"
#include "engine/core/Errors.h"
#include "engine/core/PlayerNotices.h"
#include "engine/storage/Storage.h"
#include "korvane/core/DailyLoginManager.h"
#include "korvane/core/FileSerializer.h"
#include "korvane/core/LevelManager.h"
#include "korvane/core/PlayerInventory.h"
#include "korvane/core/StatisticsManager.h"
#include "tests/support/EngineFixture.h"

namespace {

namespace fs = std::filesystem;
using engine::LogLevel;
using engine::Storage;
using Korvane::FileSerializer;
using Korvane::ProfileFileFormat;
using Lines = std::vector<std::string>;

class FileSerializerTest : public testsupport::EngineTest {
 protected:
  // Runs after a failed ASSERT too, so a time fixed by one test cannot leak into the next one.
  void TearDown() override {
    engine::Clock::ClearFixed();
    testsupport::EngineTest::TearDown();
  }

  std::string PathOf(const std::string& name) const { return (fs::path(dataDir()) / name).string(); }
  // Binary mode keeps the bytes exact. A file that cannot be opened reads as an empty string, so
  // an empty result alone does not show that the file exists; tests list the directory for that.
  std::string Bytes(const std::string& name) const {
    std::ifstream in(PathOf(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // Goes past the storage and truncates what was there. The stream closes on return, so the bytes
  // are in the file before the next load.
  void WriteRaw(const std::string& name, const std::string& bytes) const {
    std::ofstream out(PathOf(name), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
  }
  // The game's files: the folder's lock is the storage's own.
  std::vector<std::string> FilesInDataDir() const {
    std::vector<std::string> names;
    for (auto& e : fs::directory_iterator(dataDir()))
      if (e.path().filename() != engine::Storage::kLockFile) names.push_back(e.path().filename().string());
    // Directory iteration has no defined order; sorting lets the result be compared with a literal
    // list.
    std::sort(names.begin(), names.end());
    return names;
  }

  // Returns a filled manager that has not saved anything, so a test can call SaveData() on the
  // temporary or take only its dictionary as the expected value.
  static Korvane::StatisticsManager Statistics(std::initializer_list<std::pair<const char*, int32_t>> counters) {
    Korvane::StatisticsManager s;
    for (auto& [k, v] : counters) s.staticsticsDictionary.insert(k, v);
    return s;
  }
};

// A second, empty manager does the loading for each type, so the values compared can only have
// come from the file.
TEST_F(FileSerializerTest, EveryProfileTypeSavesAndLoadsWithEveryField) {
  constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

  Korvane::LevelManager levels;
  levels.RegisterLevelRecord("hero", 4, -50);
  // Both ends of the int32 range go through the file, which would show a narrower or unsigned
  // encoding.
  levels.RegisterLevelRecord("villain", kMax, kMin);
  levels.SaveData();
  Korvane::LevelManager levelsBack;
  levelsBack.LoadData();
  EXPECT_EQ(levelsBack.levelDictionary, levels.levelDictionary);
  // Compared with literals as well, since two maps that were wrong in the same way would still be
  // equal.
  EXPECT_EQ(levelsBack.levelDictionary.at("villain"), Korvane::LevelRecord("villain", kMax, kMin));

  Korvane::DailyLoginManager login;
  login.dailyLoginData.lastLogin = {2025, 12, 31, 23, 59, 59};
  login.dailyLoginData.dailyLoginStreak = 6;
  login.dailyLoginData.totalDailyLogin = 41;
  login.SaveData();
  Korvane::DailyLoginManager loginBack;
  loginBack.LoadData();
  EXPECT_EQ(loginBack.dailyLoginData, login.dailyLoginData);

  Korvane::Inventory::PlayerInventory inventory;
  inventory.AddStackable(Korvane::StackableItem("gem", "red", 5));
  // Nothing was added under this name before; reducing it still makes an entry, as the key list
  // below expects.
  inventory.ReduceStackable(Korvane::StackableItem("coin", "gold", 3));
  inventory.AddStackable(Korvane::StackableItem("a-b", "c", kMax));
  inventory.SaveData();
  Korvane::Inventory::PlayerInventory inventoryBack;
  inventoryBack.LoadData();
  EXPECT_EQ(inventoryBack.stackableDictionary, inventory.stackableDictionary);
  // Keys are the two names joined by a hyphen and come back in insertion order. The first name may
  // hold a hyphen itself: "a-b" and "c" give "a-b-c".
  EXPECT_EQ(inventoryBack.stackableDictionary.keys(), (Lines{"gem-red", "coin-gold", "a-b-c"}));

  auto statistics = Statistics({{"matches", 12}, {"lowest", Korvane::StatisticsManager::kLowest}, {"", 0}});
  statistics.SaveData();
  Korvane::StatisticsManager statisticsBack;
  statisticsBack.LoadData();
  EXPECT_EQ(statisticsBack.staticsticsDictionary, statistics.staticsticsDictionary);

  // One line for each save, in the order of the saves; the loads in between add no info line.
  EXPECT_EQ(LogTexts(LogLevel::Info),
            (Lines{"levelManager.dat saved.", "dailyLogin.dat saved.", "stackableInventory.dat saved.",
                   "statistics.dat saved."}));
  EXPECT_TRUE(LogTexts(LogLevel::Warning).empty());
}

// A save with no engine running has no storage to go to: the engine's error,
// not a file in the player's real folder.
TEST_F(FileSerializerTest, WithNoEngineASaveIsAnErrorAndWritesNothing) {
  Korvane::LevelManager levels;
  levels.RegisterLevelRecord("hero", 4, -50);
  // The record is registered while the engine still runs, so what throws below is the save or the
  // load itself.
  StopEngine();
  EXPECT_THROW(levels.SaveData(), engine::NoEngineError);
  EXPECT_THROW(levels.LoadData(), engine::NoEngineError);
  EXPECT_TRUE(FilesInDataDir().empty());
}

TEST_F(FileSerializerTest, ASaveOverALargerGraphLoadsExactlyTheLastOne) {
  // The first file holds four counters and the second only one. If bytes or entries of the longer
  // file survived, the load would fail or bring back "a", "c" or "d".
  Statistics({{"a", 1}, {"b", 2}, {"c", 3}, {"d", 4}}).SaveData();
  Statistics({{"b", 20}}).SaveData();
  Korvane::StatisticsManager back;
  back.LoadData();
  EXPECT_EQ(back.staticsticsDictionary, Statistics({{"b", 20}}).staticsticsDictionary);
}

// A save of what this run already wrote is not written again, unless the
// file has gone from the disk (deleted, or moved aside) in the meantime.
TEST_F(FileSerializerTest, AnUnchangedFileIsNotWrittenAgainWhileItIsThere) {
  // One save in a sequence: "before" changes the disk, "matches" is the value then saved, and
  // "written" tells whether a "saved." line is due.
  struct Step {
    const char* what;
    std::function<void()> before;
    int32_t matches;
    bool written;
  };
  // The order matters, because each step starts from what the one before it left. Value 1 is
  // written, then skipped, and 2 is written as a change. The last two steps save 2 again and must
  // write it, first because the file is gone and then because it holds 9.
  const Step steps[] = {
      {"the first save", [] {}, 1, true},
      {"the same again", [] {}, 1, false},
      {"a change", [] {}, 2, true},
      {"the same after the file was deleted", [&] { fs::remove(PathOf("statistics.dat")); }, 2, true},
      {"the same after another writer replaced the file",
       [&] {
         // As a second run writes: a whole new file renamed into place.
         WriteRaw("statistics.dat.other",
                  Korvane::ProfileFileFormat::Encode(Statistics({{"matches", 9}}).staticsticsDictionary));
         // The name never disappears from the directory here, so looking only for the file's
         // presence would wrongly skip the save and leave 9 on disk.
         fs::rename(PathOf("statistics.dat.other"), PathOf("statistics.dat"));
       },
       2, true},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.before();
    ClearLog();
    // A new manager is made in each step, so the knowledge that a write can be skipped has to live
    // outside the manager.
    Statistics({{"matches", step.matches}}).SaveData();
    EXPECT_EQ(LogTexts(LogLevel::Info), step.written ? Lines{"statistics.dat saved."} : Lines{});
    // Loaded after skipped saves too: skipping is right only if the disk already holds the value.
    Korvane::StatisticsManager back;
    back.LoadData();
    EXPECT_EQ(back.staticsticsDictionary, Statistics({{"matches", step.matches}}).staticsticsDictionary);
  }
}

TEST_F(FileSerializerTest, DeletingTwiceSaysSoAndLoadingAfterwardsStartsFresh) {
  auto statistics = Statistics({{"matches", 3}});
  statistics.SaveData();
  ClearLog();
  statistics.DeleteData();
  statistics.DeleteData();
  EXPECT_EQ(LogLines(), (Lines{"info: statistics.dat deleted.", "warning: No statistics.dat found."}));
  EXPECT_EQ(statistics.staticsticsDictionary.size(), 1u);  // the graph in memory stays

  ClearLog();
  engine::OrderedMap<std::string, int32_t> counters;
  // An entry from before the load must not survive it: with no file, the load returns false and
  // also empties the map.
  counters.insert("stale", 1);
  EXPECT_FALSE(FileSerializer::LoadFileToData("statistics.dat", counters));
  EXPECT_TRUE(counters.empty());
  EXPECT_EQ(LogLines(), (Lines{"warning: No file statistics.dat found."}));
}

// The test that matters most for the player: a save cut off at any step of
// the write leaves the previous file loading with all its data.
TEST_F(FileSerializerTest, ASaveInterruptedAtAnyStepKeepsThePreviousFile) {
  // A storage step made to fail, and the words its error has to contain.
  struct Case {
    Storage::Step step;
    const char* words;
  };
  const Case cases[] = {
      {Storage::Step::CreateDirectory, "cannot create directory"},
      {Storage::Step::Open, "cannot open"},
      {Storage::Step::Write, "cannot write"},
      {Storage::Step::Flush, "cannot flush"},
      {Storage::Step::Rename, "cannot rename"},
  };
  Korvane::Inventory::PlayerInventory saved;
  saved.AddStackable(Korvane::StackableItem("gem", "red", 5));
  saved.ReduceStackable(Korvane::StackableItem("coin", "gold", 8));
  saved.SaveData();
  // Taken once, ahead of the loop: no failed save may change the file, so the same bytes hold for
  // each case.
  const std::string before = Bytes("stackableInventory.dat");

  for (const auto& c : cases) {
    SCOPED_TRACE(c.words);
    ClearLog();
    Korvane::Inventory::PlayerInventory changed;
    // Differs from what is on disk, so the save cannot be skipped as unchanged and has to reach
    // the step that fails.
    changed.AddStackable(Korvane::StackableItem("gem", "blue", 1000));
    engine().storage().FailNext(c.step);
    ExpectError("Cannot save stackableInventory.dat");
    // Called without the manager because the returned bool is part of what is checked.
    EXPECT_FALSE(FileSerializer::SaveDataToFile(changed.stackableDictionary, "stackableInventory.dat"));

    Lines errors = LogTexts(LogLevel::Error);
    // An ASSERT, since errors[0] is read next and would be out of range in an empty list.
    ASSERT_EQ(errors.size(), 1u);
    // rfind with position 0 can only match at the very start, so this is a "starts with" test.
    EXPECT_EQ(errors[0].rfind("Cannot save stackableInventory.dat: ", 0), 0u) << errors[0];
    EXPECT_NE(errors[0].find(c.words), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("the file on disk is left as it was"), std::string::npos) << errors[0];
    EXPECT_TRUE(LogTexts(LogLevel::Info).empty());  // never "saved." for a save that failed

    EXPECT_EQ(Bytes("stackableInventory.dat"), before);
    EXPECT_EQ(FilesInDataDir(), (Lines{"stackableInventory.dat"}));  // no temporary file left behind
    Korvane::Inventory::PlayerInventory loaded;
    loaded.LoadData();
    EXPECT_EQ(loaded.stackableDictionary, saved.stackableDictionary);
  }
}

TEST_F(FileSerializerTest, AFailedFirstSaveLeavesNoFile) {
  // There is no earlier file to fall back on, so the directory has to end up empty, without a
  // half-written or temporary file.
  engine().storage().FailNext(Storage::Step::Write);
  ExpectError("Cannot save statistics.dat: cannot write");
  Statistics({{"a", 1}}).SaveData();
  EXPECT_TRUE(FilesInDataDir().empty());
}

// Points the storage two levels below the fixture's directory, at a path where neither level
// exists yet. The other options stay as the base fixture gives them.
class FileSerializerNewDirectoryTest : public FileSerializerTest {
 protected:
  engine::EngineOptions Options() override {
    auto o = FileSerializerTest::Options();
    o.dataDir = (fs::path(dataDir()) / "not" / "yet").string();
    return o;
  }
};

TEST_F(FileSerializerNewDirectoryTest, SavingCreatesTheDataDirectory) {
  Statistics({{"a", 1}}).SaveData();
  Korvane::StatisticsManager back;
  back.LoadData();
  EXPECT_EQ(back.staticsticsDictionary.at("a"), 1);
  // dataDir() is still the fixture's own directory here, so the two extra levels are spelled out;
  // PathOf would look for the file too high up.
  EXPECT_TRUE(fs::is_regular_file(fs::path(dataDir()) / "not" / "yet" / "statistics.dat"));
}

// A file that exists but cannot be read is moved aside, never overwritten.
TEST_F(FileSerializerTest, ADamagedFileIsKeptAsideAndTheManagerStartsFresh) {
  Korvane::StatisticsManager good = Statistics({{"matches", 12}, {"days", 30}});
  good.SaveData();
  const std::string file = Bytes("statistics.dat");
  std::string flipped = file;
  // Flips a single bit of the last byte. The length stays the same, so the size in the header
  // still fits and the checksum has to catch it.
  flipped.back() = char(flipped.back() ^ 0x10);
  std::string newer = file;  // a version byte changed on the way, not by a newer game
  // The expected reason is the checksum and not a newer version, so the checksum has to be judged
  // before the version is believed. Otherwise a damaged file would be left in place as if a newer
  // game had written it.
  newer[4] = 9;
  Korvane::LevelManager levels;
  levels.RegisterLevelRecord("hero", 1);
  levels.SaveData();
  // A well-formed file of another type. Its own copy is removed from the disk afterwards, so the
  // directory listings below see only statistics files.
  const std::string otherType = Bytes("levelManager.dat");
  fs::remove(PathOf("levelManager.dat"));

  struct Case {
    const char* what;
    std::string bytes;
    std::string reason;
  };
  // Each case pairs the bytes with the reason expected in the error, which shows which check
  // turned the file down and not only that one did.
  const Case cases[] = {
      {"cut short", file.substr(0, file.size() - 3), "its header gives a payload of"},
      {"a flipped bit", flipped, "its checksum does not match"},
      {"another type", otherType, "it holds 'map<string, Korvane.LevelRecord>', not 'map<string, int32>'"},
      {"a damaged version byte", newer, "its checksum does not match"},
      {"empty", "", "it is empty"},
      {"not a profile file", "matches=12\n", "it does not start with the profile file marker"},
  };
  // Fixed so that the name of the kept file is known: 2025-03-04 09:30:05 becomes 20250304-093005.
  engine::Clock::SetFixed({2025, 3, 4, 9, 30, 5});
  ExpectError("Cannot load statistics.dat");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ClearLog();
    // The clock stands still, so a kept file left over from the last case would take the name and
    // push this one to a "-2" suffix.
    for (auto& name : FilesInDataDir()) fs::remove(PathOf(name));
    WriteRaw("statistics.dat", c.bytes);

    // Starts with an entry in memory to show that a failed load empties the graph and does not
    // leave old values in it.
    Korvane::StatisticsManager loaded = Statistics({{"in memory", 1}});
    loaded.LoadData();
    EXPECT_TRUE(loaded.staticsticsDictionary.empty());

    const std::string aside = "statistics.dat.corrupt-20250304-093005";
    ASSERT_EQ(LogRecords().size(), 1u);  // one error, nothing else
    Lines errors = LogTexts(LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].rfind("Cannot load statistics.dat: ", 0), 0u) << errors[0];
    EXPECT_NE(errors[0].find(c.reason), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("The file is kept as " + aside + "; starting with a fresh statistics.dat."),
              std::string::npos)
        << errors[0];
    EXPECT_EQ(FilesInDataDir(), (Lines{aside}));
    EXPECT_EQ(Bytes(aside), c.bytes);  // kept byte for byte

    // Saving afterwards writes a new file beside the one kept aside.
    loaded.staticsticsDictionary.insert("matches", 1);
    // Moving the damaged file away frees its name, so saving goes on in the same run, unlike for a
    // file that is left in place.
    loaded.SaveData();
    EXPECT_EQ(FilesInDataDir(), (Lines{"statistics.dat", aside}));
    EXPECT_EQ(Bytes(aside), c.bytes);
  }
}

TEST_F(FileSerializerTest, TwoDamagedFilesInOneSecondKeepSeparateNames) {
  // Both loads fall in the same fixed second and so want the same name. The second takes the
  // suffix "-2"; without it the rename would replace the first file's bytes.
  engine::Clock::SetFixed({2025, 3, 4, 9, 30, 5});
  ExpectError("Cannot load statistics.dat");
  WriteRaw("statistics.dat", "first");
  Korvane::StatisticsManager().LoadData();
  WriteRaw("statistics.dat", "second");
  Korvane::StatisticsManager().LoadData();
  EXPECT_EQ(FilesInDataDir(),
            (Lines{"statistics.dat.corrupt-20250304-093005", "statistics.dat.corrupt-20250304-093005-2"}));
  EXPECT_EQ(Bytes("statistics.dat.corrupt-20250304-093005"), "first");
  EXPECT_EQ(Bytes("statistics.dat.corrupt-20250304-093005-2"), "second");
}

TEST_F(FileSerializerTest, ADamagedFileThatCannotBeMovedAsideIsReportedAsSuch) {
  WriteRaw("statistics.dat", "damaged");
  // Moving the damaged file aside is a rename, so this failure hits the rescue and not the
  // reading.
  engine().storage().FailNext(Storage::Step::Rename);
  ExpectError("Cannot load statistics.dat");
  Korvane::StatisticsManager loaded;
  loaded.LoadData();
  EXPECT_TRUE(loaded.staticsticsDictionary.empty());
  Lines errors = LogTexts(LogLevel::Error);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("It could not be moved aside (cannot rename"), std::string::npos) << errors[0];
  // With the move refused, the damaged file stays under its own name, unchanged.
  EXPECT_EQ(Bytes("statistics.dat"), "damaged");
}

TEST_F(FileSerializerTest, AnOversizedFileIsRefusedBeforeItIsRead) {
  // One byte over the limit, 1048576 + 1 = 1048577, is the smallest size to refuse. The content is
  // no profile file either, so an error about the size shows that the size is looked at first.
  WriteRaw("statistics.dat", std::string(ProfileFileFormat::kMaxFileSize + 1, 'x'));
  ExpectError("Cannot load statistics.dat: it is 1048577 bytes, more than the 1048576 a profile file may hold");
  Korvane::StatisticsManager().LoadData();
  EXPECT_EQ(FilesInDataDir().size(), 1u);
  // The clock is not fixed in this test, so only the part of the name before the time can be
  // compared.
  EXPECT_EQ(FilesInDataDir()[0].rfind("statistics.dat.corrupt-", 0), 0u);
}

// A file that may well be good is never moved aside or written over: the
// game starts fresh, says so once, and leaves that path alone until it quits.
TEST_F(FileSerializerTest, AFileThisRunCannotUseIsKeptAsItIs) {
  const std::string path = PathOf("statistics.dat");
  // A properly framed file of the right type whose version is 2, one above what the game reads.
  // Only its version stands in the way, so it must not be treated as damaged.
  const std::string newerFile = ProfileFileFormat::Frame("map<string, int32>", ProfileFileFormat::EncodePayload({}), 2);
  using Why = engine::PlayerNotice::Why;
  // "make" puts the obstacle at the path; the level and the full message are what the load then
  // has to log.
  struct Case {
    const char* what;
    std::function<void()> make;
    LogLevel level;
    std::string message;
    Why why;  // what the player is told
  };
  const std::string kept = ". It is left as it is and will not be saved over while the game runs; starting with a "
                           "fresh statistics.dat.";
  const Case cases[] = {
      {"written by a newer version", [&] { WriteRaw("statistics.dat", newerFile); }, LogLevel::Error,
       "Cannot load statistics.dat: it holds version 2 of 'map<string, int32>', newer than the 1 this game reads" +
           kept,
       Why::NewerVersion},
      {"unreadable",
       [&] {
         // A good file is saved first and the read failure is armed after it, so the load meets a
         // file that is intact but cannot be read.
         Statistics({{"matches", 3}}).SaveData();
         engine().storage().FailNext(Storage::Step::Read);
       },
       LogLevel::Error, "Cannot read statistics.dat: cannot read " + path + ": injected failure" + kept, Why::CannotOpen},
      {"a directory", [&] { fs::create_directory(path); }, LogLevel::Warning,
       "Cannot load statistics.dat: " + path + " is a directory, not a file" + kept, Why::SomethingInItsPlace},
      {"a FIFO", [&] { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }, LogLevel::Warning,
       "Cannot load statistics.dat: " + path + " is a FIFO, not a file" + kept, Why::SomethingInItsPlace},
      {"a dangling link", [&] { fs::create_symlink(PathOf("gone"), path); }, LogLevel::Warning,
       "Cannot load statistics.dat: " + path + " is a link to nothing, not a file" + kept, Why::SomethingInItsPlace},
      {"a looping link", [&] { fs::create_symlink(path, path); }, LogLevel::Warning,
       "Cannot load statistics.dat: " + path + " is a link that loops, not a file" + kept, Why::SomethingInItsPlace},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RestartEngine();  // what is kept is kept for one run
    // The last case may have left a directory, a FIFO or a link; remove_all takes these and
    // deletes a link without following it.
    for (auto& name : FilesInDataDir()) fs::remove_all(PathOf(name));
    c.make();
    // symlink_status looks at the link itself. Following it would report the missing target, or
    // fail on the loop.
    const auto before = fs::symlink_status(path).type();
    std::error_code ec;
    // Only a regular file is read, as opening a FIFO with no writer would block the test. The
    // error code overload keeps the looping link from throwing.
    const std::string bytes = fs::is_regular_file(path, ec) ? Bytes("statistics.dat") : "";
    ClearLog();
    if (c.level == LogLevel::Error) ExpectError(c.message);

    engine::OrderedMap<std::string, int32_t> counters;
    counters.insert("in memory", 1);
    EXPECT_EQ(FileSerializer::LoadFile("statistics.dat", counters), FileSerializer::LoadOutcome::Kept);
    EXPECT_TRUE(counters.empty());
    EXPECT_EQ(LogLines(), (Lines{std::string(c.level == LogLevel::Error ? "error: " : "warning: ") + c.message}));
    // The player hears that this part of their progress is not kept, and why.
    std::vector<engine::PlayerNotice> told;
    // Subscribed only around the one delivery, because the callback writes to a local variable by
    // reference.
    auto listening = engine::PlayerNotices::Delivered().Subscribe([&](const auto& notices) { told = notices; });
    engine::PlayerNotices::Deliver();
    engine::PlayerNotices::Delivered().Unsubscribe(listening);
    EXPECT_EQ(told, (std::vector<engine::PlayerNotice>{
                        {engine::PlayerNotice::Kind::FileLeftAlone, "statistics.dat", c.why}}));

    // Neither a save nor a delete touches it, and nothing is put beside it.
    Korvane::StatisticsManager later = Statistics({{"matches", 4}});
    later.SaveData();
    later.DeleteData();
    // The log has not been cleared since the load, so its one error is still counted and the
    // refused save and delete must add none.
    EXPECT_EQ(LogTexts(LogLevel::Error).size(), c.level == LogLevel::Error ? 1u : 0u);
    EXPECT_EQ(FilesInDataDir(), (Lines{"statistics.dat"}));
    EXPECT_EQ(fs::symlink_status(path).type(), before);
    if (!bytes.empty()) { EXPECT_EQ(Bytes("statistics.dat"), bytes); }
  }
  // The next run, with the obstacle gone, saves as usual.
  RestartEngine();
  // Removes the looping link left by the last case, not a target. The restart before it ends the
  // hold on the path, so the save can write again.
  fs::remove(path);
  Korvane::StatisticsManager next = Statistics({{"matches", 5}});
  next.SaveData();
  Korvane::StatisticsManager back;
  back.LoadData();
  EXPECT_EQ(back.staticsticsDictionary.at("matches"), 5);
}

}  // namespace
