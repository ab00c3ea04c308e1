// The player's folder: batches that land in order and stop at a failure,
// writes of two writers that never take each other's temporary file, the
// folder held by one run at a time, and a writer beside the main thread.

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/PlayerNotices.h"
#include "engine/storage/Storage.h"
#include "tests/support/EngineFixture.h"

namespace {

namespace fs = std::filesystem;
using Kind = engine::FileChange::Kind;

class StorageBatchTest : public testsupport::EngineTest {
 protected:
  engine::Storage& storage() { return engine().storage(); }
  std::string Read(const std::string& name) {
    std::string error;
    return storage().Read(storage().Path(name), &error).value_or("<none>");
  }
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (auto& e : fs::directory_iterator(dataDir()))
      if (e.path().filename() != engine::Storage::kLockFile) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
};

// A thread a change each, as the desktop backend hands them out.
engine::ThreadStarter Threads() {
  return [](std::function<void()> work) -> engine::ThreadJoin {
    auto thread = std::make_shared<std::thread>(std::move(work));
    return [thread] {
      if (thread->joinable()) thread->join();
    };
  };
}

TEST_F(StorageBatchTest, AFailedChangeStopsTheRestOfItsBatchAndOnlyThat) {
  std::string error;
  ASSERT_TRUE(storage().WriteAtomic(storage().Path("game.dat"), "the game", &error)) << error;
  struct Case {
    const char* what;
    int failAt;  // the change to the disk that fails (a write makes two); 0 for none
    std::vector<bool> done;
    std::string records, game;
  };
  const Case cases[] = {
      {"all land", 0, {true, true, true}, "records 1", "<none>"},
      {"the records fail: the game is not deleted", 1, {false, false, false}, "<none>", "the game"},
      {"the records' rename fails: the game is not deleted", 2, {false, false, false}, "<none>", "the game"},
      {"the folder sync fails: the game is not deleted", 3, {true, false, false}, "records 1", "the game"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(storage().Path("records.dat"));
    ASSERT_TRUE(storage().WriteAtomic(storage().Path("game.dat"), "the game", &error)) << error;
    if (c.failAt) storage().FailFrom(c.failAt, ENOSPC);
    std::vector<engine::FileChangeResult> results;
    storage().Submit({{Kind::Write, storage().Path("records.dat"), "records 1"},
                      {Kind::SyncFolder, "", ""},
                      {Kind::Delete, storage().Path("game.dat"), ""}},
                     [&](const std::vector<engine::FileChangeResult>& r) { results = r; });
    storage().ClearFaults();
    ASSERT_EQ(results.size(), 3u);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(results[i].done, c.done[i]) << i;
    for (size_t i = 0; i < 3; ++i)
      if (!c.done[i]) {
        EXPECT_NE(results[i].error.find(i == 0 || c.done[i - 1] ? "No space left" : "not done"), std::string::npos)
            << results[i].error;
      }
    EXPECT_EQ(Read("records.dat"), c.records);
    EXPECT_EQ(Read("game.dat"), c.game);
  }
}

// Two writers of one file (two runs on one folder) once shared "<file>.tmp"
// and renamed each other's half-written file away: every write must land
// whole, and none may fail for the other's sake.
TEST_F(StorageBatchTest, TwoWritersOfOneFileNeverTakeEachOthersTemporaryFile) {
  const std::string path = storage().Path("shared.dat");
  const std::string a(4096, 'a'), b(4096, 'b');
  int failures = 0;
  auto writeMany = [&](const std::string& bytes, int* failed) {
    engine::Storage own(dataDir());
    std::string error;
    for (int i = 0; i < 100; ++i)
      if (!own.WriteAtomic(path, bytes, &error, false)) ++*failed;
  };
  int failedA = 0, failedB = 0;
  std::thread first(writeMany, a, &failedA);
  std::thread second(writeMany, b, &failedB);
  first.join();
  second.join();
  failures = failedA + failedB;
  EXPECT_EQ(failures, 0);
  const std::string now = Read("shared.dat");
  EXPECT_TRUE(now == a || now == b);
  EXPECT_EQ(Files(), std::vector<std::string>{"shared.dat"});
}

TEST_F(StorageBatchTest, TheFolderIsHeldByOneRunAtATimeAndTakenOverWhenItEnds) {
  std::string error;
  ASSERT_TRUE(storage().WriteAtomic(storage().Path("mine.dat"), "first run", &error)) << error;
  {
    engine::Storage second(dataDir());
    EXPECT_FALSE(second.Hold());
    EXPECT_TRUE(second.heldElsewhere());
    EXPECT_FALSE(second.WriteAtomic(second.Path("mine.dat"), "second run", &error));
    EXPECT_NE(error.find("in use by another run"), std::string::npos) << error;
    EXPECT_FALSE(second.Delete(second.Path("mine.dat"), &error));
    EXPECT_FALSE(second.Rename(second.Path("mine.dat"), second.Path("aside.dat"), &error));
    std::vector<engine::FileChangeResult> results;
    second.Submit({{Kind::Write, second.Path("mine.dat"), "second run"}},
                  [&](const std::vector<engine::FileChangeResult>& r) { results = r; });
    ASSERT_EQ(results.size(), 1u);
    EXPECT_FALSE(results[0].done);
  }
  EXPECT_EQ(Read("mine.dat"), "first run");
  // A run that died mid-write left its temporary files; the next holder
  // clears them, and only them.
  for (const char* left : {"mine.dat.tmp", "mine.dat.tmp-4242-7"}) std::ofstream(storage().Path(left)) << "half";
  std::ofstream(storage().Path("notes.tmp.txt")) << "the player's own";
  StopEngine();
  engine::Storage next(dataDir());
  EXPECT_TRUE(next.Hold());
  EXPECT_FALSE(next.heldElsewhere());
  EXPECT_TRUE(next.WriteAtomic(next.Path("mine.dat"), "next run", &error)) << error;
  EXPECT_EQ(Files(), (std::vector<std::string>{"mine.dat", "notes.tmp.txt"}));
}

// A second window on the same folder: told once, plays on, and the first
// run's files stay as that run wrote them.
TEST_F(StorageBatchTest, ASecondRunIsToldAndLeavesTheFirstRunsFilesAlone) {
  StopEngine();
  engine::Storage first(dataDir());
  ASSERT_TRUE(first.Hold());
  std::string error;
  ASSERT_TRUE(first.WriteAtomic(first.Path("settings.dat"), "the first run's", &error)) << error;
  RestartEngine();
  EXPECT_TRUE(storage().heldElsewhere());
  const std::vector<std::string> warnings = LogTexts(engine::LogLevel::Warning);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("is in use by another run of the game; this run keeps nothing there"), std::string::npos)
      << warnings[0];
  std::vector<engine::PlayerNotice> told;
  engine::Subscription listening = engine::PlayerNotices::Delivered().Listen(
      [&](const std::vector<engine::PlayerNotice>& notices) { told.insert(told.end(), notices.begin(), notices.end()); });
  engine::PlayerNotices::Deliver();
  EXPECT_EQ(told, (std::vector<engine::PlayerNotice>{{engine::PlayerNotice::Kind::FolderInUse, ""}}));
  storage().Submit({{Kind::Write, storage().Path("settings.dat"), "the second run's"},
                    {Kind::Delete, storage().Path("settings.dat"), ""}});
  EXPECT_EQ(Read("settings.dat"), "the first run's");
  EXPECT_EQ(Files(), std::vector<std::string>{"settings.dat"});
}

TEST_F(StorageBatchTest, AWriterBesideWritesInOrderAndTheWayOutWaitsForIt) {
  storage().SetWriter(Threads());
  std::vector<int> told;
  for (int i = 1; i <= 20; ++i)
    storage().Submit({{Kind::Write, storage().Path("game.dat"), "day " + std::to_string(i)}},
                     [&told, i](const std::vector<engine::FileChangeResult>& r) {
                       if (r.size() == 1 && r[0].done) told.push_back(i);
                     });
  storage().Finish();
  EXPECT_FALSE(storage().busy());
  EXPECT_EQ(Read("game.dat"), "day 20");
  // Every caller is told, in order, even of a write a newer one replaced
  // while it waited.
  ASSERT_EQ(told.size(), 20u);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(told[size_t(i)], i + 1);
  // Handed over and not waited for: the engine's end still lands it.
  storage().Submit({{Kind::Write, storage().Path("game.dat"), "the last day"}});
  StopEngine();
  engine::Storage after(dataDir());
  std::string error;
  EXPECT_EQ(after.Read(after.Path("game.dat"), &error).value_or(""), "the last day");
}

}  // namespace
