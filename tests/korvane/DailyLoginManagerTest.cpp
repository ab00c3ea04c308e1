/*
 * Checks how DailyLoginManager counts logins by calendar date, with the engine clock fixed to
 * chosen moments. The tests start from an empty record or from LastLoginAt, fix the clock, call
 * RegisterLogin and compare its result with the streak, the total and the stored time. The last
 * test also passes the record through SaveData and LoadData into a second manager and continues
 * the streak there.
 */
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Clock.h"
#include "korvane/core/DailyLoginManager.h"
#include "tests/support/EngineFixture.h"

namespace {

using engine::DateTime;

class DailyLoginManagerTest : public testsupport::EngineTest {
 protected:
  // The fixed time is set on engine::Clock itself, so it has to be cleared here or it could carry
  // over into the next test.
  void TearDown() override {
    engine::Clock::ClearFixed();
    testsupport::EngineTest::TearDown();
  }
  // A manager whose last counted login was at `last`, with streak 4 of 10.
  static Korvane::DailyLoginManager LastLoginAt(DateTime last) {
    Korvane::DailyLoginManager m;
    m.dailyLoginData.lastLogin = last;
    // With 4 and 10 the outcomes are easy to tell apart: a continued streak gives 5, a restarted
    // one 1 and a refused login leaves 4, while the total becomes 11 or stays 10.
    m.dailyLoginData.dailyLoginStreak = 4;
    m.dailyLoginData.totalDailyLogin = 10;
    return m;
  }
};

TEST_F(DailyLoginManagerTest, TheFirstLoginCountsOnceADay) {
  Korvane::DailyLoginManager m;
  // An empty record holds the earliest date, so a login in 2025 is a new day but not the following
  // one, and the streak starts at 1.
  EXPECT_EQ(m.dailyLoginData.ToString(), "LastLogin: 0001-01-01 00:00:00, Streak: 0, Total: 0");
  engine::Clock::SetFixed({2025, 3, 3, 8, 15, 0});
  EXPECT_TRUE(m.RegisterLogin());
  EXPECT_EQ(m.dailyLoginData.dailyLoginStreak, 1);
  EXPECT_EQ(m.dailyLoginData.totalDailyLogin, 1);
  EXPECT_EQ(m.dailyLoginData.lastLogin, (DateTime{2025, 3, 3, 8, 15, 0}));

  engine::Clock::SetFixed({2025, 3, 3, 23, 59, 59});
  // The refused login does not move lastLogin either: the record keeps 08:15:00, the time of the
  // day's first login.
  EXPECT_FALSE(m.RegisterLogin());
  EXPECT_EQ(m.dailyLoginData.ToString(), "LastLogin: 2025-03-03 08:15:00, Streak: 1, Total: 1");
  EXPECT_TRUE(LogLines().empty());
}

// Whole calendar dates decide: a later date is a new day, and the streak goes
// on exactly when it is the day after the last login's date; an earlier date
// (the clock set back) is no visit and leaves the record as it was.
TEST_F(DailyLoginManagerTest, DatesDecideNewDaysAndStreaks) {
  struct Case {
    const char* what;
    DateTime last, now;
    bool counted;
    int streak;
  };
  // Elapsed hours do not matter: one second across midnight is a new day, almost 24 hours within
  // one date is not. Day numbers alone do not decide either: 5 January to 6 February differs by
  // one in the day field but is 32 days, so the streak restarts at 1.
  const Case cases[] = {
      {"the next day", {2025, 3, 3, 22, 0, 0}, {2025, 3, 4, 7, 0, 0}, true, 5},
      {"a day skipped", {2025, 3, 3, 12, 0, 0}, {2025, 3, 5, 12, 0, 0}, true, 1},
      {"past midnight", {2025, 3, 3, 23, 59, 59}, {2025, 3, 4, 0, 0, 0}, true, 5},
      {"across a month end", {2025, 1, 31, 20, 0, 0}, {2025, 2, 1, 9, 0, 0}, true, 5},
      {"across a year end", {2024, 12, 31, 20, 0, 0}, {2025, 1, 1, 9, 0, 0}, true, 5},
      {"into a leap day", {2024, 2, 28, 20, 0, 0}, {2024, 2, 29, 9, 0, 0}, true, 5},
      {"a month apart, same day of the month", {2025, 3, 3, 12, 0, 0}, {2025, 4, 3, 12, 0, 0}, true, 1},
      {"a month and a day apart", {2025, 1, 5, 12, 0, 0}, {2025, 2, 6, 12, 0, 0}, true, 1},
      {"a year apart", {2024, 3, 3, 12, 0, 0}, {2025, 3, 3, 12, 0, 0}, true, 1},
      {"the clock set back a day", {2025, 3, 4, 12, 0, 0}, {2025, 3, 3, 12, 0, 0}, false, 4},
      {"the clock set back a week", {2025, 12, 27, 12, 0, 0}, {2025, 12, 20, 12, 0, 0}, false, 4},
      {"the clock set back a year", {2026, 1, 1, 0, 0, 0}, {2025, 1, 2, 0, 0, 0}, false, 4},
      {"the same date", {2025, 3, 3, 0, 0, 0}, {2025, 3, 3, 23, 59, 59}, false, 4},
      {"the clock set back within the day", {2025, 3, 3, 18, 0, 0}, {2025, 3, 3, 9, 0, 0}, false, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto m = LastLoginAt(c.last);
    engine::Clock::SetFixed(c.now);
    EXPECT_EQ(m.RegisterLogin(), c.counted);
    EXPECT_EQ(m.dailyLoginData.dailyLoginStreak, c.streak);
    // The total rises for a counted login even when the streak restarts, so a skipped day gives
    // streak 1 and total 11.
    EXPECT_EQ(m.dailyLoginData.totalDailyLogin, c.counted ? 11 : 10);
    EXPECT_EQ(m.dailyLoginData.lastLogin, c.counted ? c.now : c.last);
  }
}

TEST_F(DailyLoginManagerTest, TheDebugLineShowsTheRecord) {
  auto m = LastLoginAt({2025, 3, 3, 8, 5, 9});
  m.DebugCurrentDailyLogin();
  EXPECT_EQ(LogLines(), (std::vector<std::string>{"info: LastLogin: 2025-03-03 08:05:09, Streak: 4, Total: 10"}));
}

TEST_F(DailyLoginManagerTest, ARecordSurvivesASaveAndTheNextDayContinuesTheStreak) {
  engine::Clock::SetFixed({2025, 12, 31, 21, 0, 0});
  auto m = LastLoginAt({2025, 12, 30, 21, 0, 0});
  ASSERT_TRUE(m.RegisterLogin());
  m.SaveData();

  // This manager starts empty, so what it holds after LoadData came from the save. The login on 31
  // December made the record 5 and 11, and the one on 1 January makes it 6 and 12.
  Korvane::DailyLoginManager later;
  later.LoadData();
  EXPECT_EQ(later.dailyLoginData, m.dailyLoginData);
  engine::Clock::SetFixed({2026, 1, 1, 6, 0, 0});
  EXPECT_TRUE(later.RegisterLogin());
  EXPECT_EQ(later.dailyLoginData.dailyLoginStreak, 6);
  EXPECT_EQ(later.dailyLoginData.totalDailyLogin, 12);
}

}  // namespace
