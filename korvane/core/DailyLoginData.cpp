#include "korvane/core/DailyLoginData.h"

#include <fmt/format.h>

#include "korvane/core/PayloadReader.h"

namespace Korvane {

namespace {

// Both bounds are inclusive, so a month of 12 passes and 13 is reported with its name and the
// allowed range.
int32_t Part(const nlohmann::json& list, size_t i, const char* name, int lowest, int highest) {
  int32_t v = PayloadReader::ToInt32(list[i], fmt::format("the {} of lastLogin", name));
  if (v < lowest || v > highest)
    PayloadReader::Fail(fmt::format("the {} of lastLogin is {}, not between {} and {}", name, v, lowest, highest));
  return v;
}

}  // namespace

engine::DateTime DailyLoginData::MinDateTime() {
  engine::DateTime t;
  t.year = 1;
  t.month = 1;
  t.day = 1;
  return t;
}

// Padded to fixed widths: year 1, month 2, day 3 at 4:05:06 reads 0001-02-03 04:05:06.
std::string DailyLoginData::DateTimeText(const engine::DateTime& t) {
  return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}", t.year, t.month, t.day, t.hour, t.minute, t.second);
}

std::string DailyLoginData::ToString() const {
  return fmt::format("LastLogin: {0}, Streak: {1}, Total: {2}", DateTimeText(lastLogin), dailyLoginStreak,
                     totalDailyLogin);
}

nlohmann::json DailyLoginData::ToPayload() const {
  const auto& t = lastLogin;
  // The six numbers carry no names, so their order is the format: FromPayload reads them by
  // position.
  return {{"lastLogin", {t.year, t.month, t.day, t.hour, t.minute, t.second}},
          {"dailyLoginStreak", dailyLoginStreak},
          {"totalDailyLogin", totalDailyLogin}};
}

DailyLoginData DailyLoginData::FromPayload(const nlohmann::json& payload) {
  PayloadReader in(payload, "the daily login record");
  DailyLoginData data;
  // year, month, day, hour, minute, second
  const auto& when = in.List("lastLogin", 6);
  engine::DateTime t;
  t.year = Part(when, 0, "year", 1, 9999);
  t.month = Part(when, 1, "month", 1, 12);
  t.day = Part(when, 2, "day", 1, 31);
  t.hour = Part(when, 3, "hour", 0, 23);
  t.minute = Part(when, 4, "minute", 0, 59);
  t.second = Part(when, 5, "second", 0, 60);
  // Catches April 31 and February 29 of a common year.
  if (engine::DateTime::FromDayNumber(t.DayNumber()).day != t.day)
    PayloadReader::Fail(fmt::format("lastLogin {} is not a calendar date", DateTimeText(t)));
  data.lastLogin = t;
  // A visit is counted at most once a calendar day, on a day after the last
  // one counted, and the streak is the last of the visits; so no count goes
  // past the days from the first date a record can hold to lastLogin.
  const int64_t days = int64_t(t.DayNumber()) - MinDateTime().DayNumber() + 1;
  data.totalDailyLogin = in.Int32("totalDailyLogin", 0, days);
  data.dailyLoginStreak = in.Int32("dailyLoginStreak", data.totalDailyLogin > 0 ? 1 : 0, data.totalDailyLogin);
  in.Finish();
  return data;
}

}  // namespace Korvane
