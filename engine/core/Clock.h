#pragma once

#include <optional>

namespace engine {

// A local calendar date and time.
struct DateTime {
  int year = 1970;
  int month = 1;  // 1..12
  int day = 1;    // 1..31
  int hour = 0;
  int minute = 0;
  int second = 0;

  bool operator==(const DateTime&) const = default;
  // Days since 1970-01-01 of the date part (proleptic Gregorian).
  long DayNumber() const;
  static DateTime FromDayNumber(long days);
  // The same time of day, n calendar days later (n may be negative).
  DateTime AddDays(long n) const;
};

// The device's local date and time; tests fix it.
class Clock {
 public:
  static DateTime Now();
  static void SetFixed(const DateTime& when);
  static void ClearFixed();
};

}  // namespace engine
