// The numbers of the profile files at the ends of the range the game can
// reach: at the limit they load and count on without overflowing; beyond it
// the file is damaged, moved aside with the message of any other damage,
// and the player starts from a fresh record.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "engine/core/Clock.h"
#include "korvane/core/AchievementData.h"
#include "korvane/core/AchievementProgress.h"
#include "korvane/core/DailyLoginManager.h"
#include "korvane/core/FileSerializer.h"
#include "korvane/core/LevelManager.h"
#include "korvane/core/StatisticsManager.h"
#include "tests/support/EngineFixture.h"

namespace {

namespace fs = std::filesystem;
using Korvane::FileSerializer;
using Korvane::StatisticsManager;

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

class ProfileRangesTest : public testsupport::EngineTest {
 protected:
  void TearDown() override {
    engine::Clock::ClearFixed();
    testsupport::EngineTest::TearDown();
  }
  // Whether the data folder holds `name` moved aside as damaged.
  bool MovedAside(const std::string& name) const {
    for (const auto& e : fs::directory_iterator(dataDir()))
      if (e.path().filename().string().rfind(name + ".corrupt-", 0) == 0) return true;
    return false;
  }
  void Clear() {
    for (const auto& e : fs::directory_iterator(dataDir())) fs::remove_all(e.path());
    ClearLog();
    // Each case checks its own below.
    ExpectError("Cannot load ");
  }
  // The load's errors: none, or one naming the file and the problem.
  void ExpectDamage(const std::string& file, const char* problem) {
    std::vector<std::string> errors = LogTexts(engine::LogLevel::Error);
    if (!problem) {
      EXPECT_TRUE(errors.empty()) << errors.front();
      return;
    }
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].rfind("Cannot load " + file + ": ", 0), 0u) << errors[0];
    EXPECT_NE(errors[0].find(problem), std::string::npos) << errors[0];
  }
};

TEST_F(ProfileRangesTest, AStatisticAtTheLimitLoadsAndStaysThereAndOneBeyondIsDamage) {
  struct Case {
    int32_t value;
    const char* problem;  // null: it loads
  };
  const Case cases[] = {
      {StatisticsManager::kHighest, nullptr},
      {StatisticsManager::kLowest, nullptr},
      {StatisticsManager::kHighest + 1, "the statistic 'x' is 1000000001, not between -1000000000 and 1000000000"},
      {kMax, "the statistic 'x' is 2147483647"},
      {kMin, "the statistic 'x' is -2147483648"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    Clear();
    StatisticsManager saved;
    saved.staticsticsDictionary.insert("games", 3);
    saved.staticsticsDictionary.insert("x", c.value);
    ASSERT_TRUE(FileSerializer::SaveDataToFile(saved.staticsticsDictionary, StatisticsManager::statisticsFileName));
    StatisticsManager loaded;
    loaded.LoadData();
    ExpectDamage(StatisticsManager::statisticsFileName, c.problem);
    if (c.problem) {
      EXPECT_TRUE(loaded.staticsticsDictionary.empty());
      EXPECT_TRUE(MovedAside(StatisticsManager::statisticsFileName));
      continue;
    }
    EXPECT_EQ(loaded.staticsticsDictionary, saved.staticsticsDictionary);
    // Counting on holds the counter at its end.
    loaded.Add("x", c.value > 0 ? 1 : -1);
    loaded.Add("x", c.value > 0 ? kMax : kMin);
    EXPECT_EQ(*loaded.staticsticsDictionary.find("x"), c.value);
    loaded.Add("new", kMin);
    EXPECT_EQ(*loaded.staticsticsDictionary.find("new"), StatisticsManager::kLowest);
  }
}

// The visits are counted once a day at most, so the counts can never pass
// the days from the first date a record holds to the last visit.
TEST_F(ProfileRangesTest, DailyVisitsBeyondTheDaysThereWereAreDamage) {
  const engine::DateTime last{2026, 5, 1, 12, 0, 0};
  const int32_t days = int32_t(last.DayNumber() - Korvane::DailyLoginData::MinDateTime().DayNumber() + 1);
  struct Case {
    const char* what;
    engine::DateTime lastLogin;
    int32_t streak, total;
    const char* problem;  // null: it loads
  };
  const Case cases[] = {
      {"never counted", Korvane::DailyLoginData::MinDateTime(), 0, 0, nullptr},
      {"the first date, once", Korvane::DailyLoginData::MinDateTime(), 1, 1, nullptr},
      {"every day since the first date", last, days, days, nullptr},
      {"one visit more than days", last, 1, days + 1, "'totalDailyLogin' is"},
      {"the top of the type", last, 1, kMax, "'totalDailyLogin' is 2147483647"},
      {"a streak longer than the visits", last, 8, 7, "'dailyLoginStreak' is 8, not between 1 and 7"},
      {"visits with no streak", last, 0, 7, "'dailyLoginStreak' is 0, not between 1 and 7"},
      {"a streak with no visits", last, 1, 0, "'dailyLoginStreak' is 1, not between 0 and 0"},
      {"negative visits", last, 0, -1, "'totalDailyLogin' is -1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Clear();
    Korvane::DailyLoginManager saved;
    saved.dailyLoginData = {c.lastLogin, c.streak, c.total};
    saved.SaveData();
    Korvane::DailyLoginManager loaded;
    loaded.LoadData();
    ExpectDamage(Korvane::DailyLoginManager::dailyLoginRecordFileName, c.problem);
    if (c.problem) {
      EXPECT_EQ(loaded.dailyLoginData, Korvane::DailyLoginData());
      EXPECT_TRUE(MovedAside(Korvane::DailyLoginManager::dailyLoginRecordFileName));
      continue;
    }
    EXPECT_EQ(loaded.dailyLoginData, saved.dailyLoginData);
    // The next day's visit counts on and is saved as something that loads.
    engine::Clock::SetFixed(engine::DateTime::FromDayNumber(c.lastLogin.DayNumber() + 1));
    EXPECT_TRUE(loaded.RegisterLogin());
    EXPECT_EQ(loaded.dailyLoginData.totalDailyLogin, c.total + 1);
    loaded.SaveData();
    Korvane::DailyLoginManager again;
    again.LoadData();
    EXPECT_EQ(again.dailyLoginData, loaded.dailyLoginData);
    engine::Clock::ClearFixed();
  }
}

TEST_F(ProfileRangesTest, AchievementProgressOnlyMovesUpTowardsAGoalOfOneOrMore) {
  using Korvane::Achievements::AchievementData;
  using Korvane::Achievements::AchievementProgress;
  struct Case {
    int32_t current, goal;
    const char* problem;  // null: it loads
  };
  const Case cases[] = {
      {0, 1, nullptr},
      {kMax, kMax, nullptr},
      {12, 10, nullptr},  // a goal lowered since
      {-1, 10, "'currentProgress' is -1, not between 0 and 2147483647"},
      {kMin, 10, "'currentProgress' is -2147483648"},
      {0, 0, "'maxProgress' is 0, not between 1 and 2147483647"},
      {0, kMin, "'maxProgress' is -2147483648"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(fmt::format("{} of {}", c.current, c.goal));
    Clear();
    AchievementProgress saved;
    saved.achievementDictionary.insert("a", AchievementData{"a", "matchesMade", c.current, c.goal, false});
    saved.SaveData();
    AchievementProgress loaded;
    loaded.LoadData();
    ExpectDamage(AchievementProgress::achievementsFileName, c.problem);
    EXPECT_EQ(loaded.achievementDictionary.empty(), c.problem != nullptr);
    EXPECT_EQ(MovedAside(AchievementProgress::achievementsFileName), c.problem != nullptr);
  }
}

// Levels are never written by this game; the framework's counters wrap by
// design, so every 32-bit value is one they can reach and loads, and the
// next change from the top of the type is defined.
TEST_F(ProfileRangesTest, LevelsAtTheTopOfTheTypeLoadAndCountOn) {
  Korvane::LevelManager saved;
  saved.RegisterLevelRecord("top", kMax, kMax);
  saved.RegisterLevelRecord("bottom", kMin, kMin);
  saved.SaveData();
  Korvane::LevelManager loaded;
  loaded.LoadData();
  EXPECT_EQ(loaded.levelDictionary, saved.levelDictionary);
  EXPECT_EQ(loaded.AddExp("top", 1), kMin);
  EXPECT_EQ(loaded.LevelUp("top", 0), kMin);
  EXPECT_EQ(loaded.AddExp("bottom", -1), kMax);
}

}  // namespace
