/*
 * Converts between calendar dates and a running day count, and reads the local time unless a fixed
 * one is set. AddDays goes through the count and back, so month ends and leap years need no cases
 * of their own. The fixed time is shared by the whole process and stays until ClearFixed.
 */
#include "engine/core/Clock.h"

#include <ctime>

namespace engine {

namespace {
std::optional<DateTime>& Fixed() {
  static std::optional<DateTime> fixed;
  return fixed;
}
}  // namespace

// Howard Hinnant's days-from-civil algorithm.
long DateTime::DayNumber() const {
  // Years run from March, so a leap day comes last: February 2024 counts as part of 2023.
  long y = year - (month <= 2 ? 1 : 0);
  long era = (y >= 0 ? y : y - 399) / 400;
  long yoe = y - era * 400;
  long m = month;
  long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

DateTime DateTime::FromDayNumber(long z) {
  z += 719468;
  // Division rounds towards zero, so a negative z is shifted first: -1 gives era -1, not 0.
  long era = (z >= 0 ? z : z - 146096) / 146097;
  long doe = z - era * 146097;
  long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  long y = yoe + era * 400;
  long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  long mp = (5 * doy + 2) / 153;
  long d = doy - (153 * mp + 2) / 5 + 1;
  long m = mp + (mp < 10 ? 3 : -9);
  DateTime out;
  out.year = int(y + (m <= 2 ? 1 : 0));
  out.month = int(m);
  out.day = int(d);
  return out;
}

DateTime DateTime::AddDays(long n) const {
  DateTime out = FromDayNumber(DayNumber() + n);
  out.hour = hour;
  out.minute = minute;
  out.second = second;
  return out;
}

DateTime Clock::Now() {
  if (Fixed()) return *Fixed();
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  DateTime out;
  out.year = tm.tm_year + 1900;
  out.month = tm.tm_mon + 1;
  out.day = tm.tm_mday;
  out.hour = tm.tm_hour;
  out.minute = tm.tm_min;
  out.second = tm.tm_sec;
  return out;
}

void Clock::SetFixed(const DateTime& when) { Fixed() = when; }
void Clock::ClearFixed() { Fixed().reset(); }

}  // namespace engine
