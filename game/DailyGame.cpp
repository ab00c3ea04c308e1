/*
 * Turns a calendar date, carried as a day number, into a game's seed and setup and into its text
 * forms. No state is kept between calls: the setup depends on the date given, the device's clock
 * and the caller's word on whether today was played. The key form can be read back, while the
 * display form feeds the share text.
 */
#include "game/DailyGame.h"

#include <array>
#include <charconv>

#include <fmt/format.h>

uint64_t DailyGame::SeedFor(int32_t dayNumber) {
  // splitmix64 of the day, so neighbouring days deal unrelated games.
  uint64_t z = uint64_t(int64_t(dayNumber)) + 0x9e3779b97f4a7c15ULL * 0x4d61746368ULL;
  // Xor-shifts and multiplications by odd numbers can be undone modulo 2^64, so two different days
  // never share a seed.
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

int32_t DailyGame::Today() { return int32_t(engine::Clock::Now().DayNumber()); }

GameSetup DailyGame::SetupFor(int32_t dayNumber, bool todayPlayed) {
  GameSetup setup;
  setup.kind = dayNumber == Today() && !todayPlayed ? GameSetup::Kind::Daily : GameSetup::Kind::Practice;
  setup.seed = SeedFor(dayNumber);
  setup.dailyDay = dayNumber;
  return setup;
}

std::string DailyGame::DateKey(int32_t dayNumber) {
  engine::DateTime d = engine::DateTime::FromDayNumber(dayNumber);
  return fmt::format("{:04}-{:02}-{:02}", d.year, d.month, d.day);
}

std::optional<int32_t> DailyGame::ParseDateKey(std::string_view text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  auto number = [&](size_t at, size_t length) -> std::optional<int> {
    int value = 0;
    // from_chars alone would take a minus sign or stop early at a stray character, so each
    // position must be a digit first; four digits at most cannot overflow an int.
    for (size_t i = at; i < at + length; ++i)
      if (text[i] < '0' || text[i] > '9') return std::nullopt;
    std::from_chars(text.data() + at, text.data() + at + length, value);
    return value;
  };
  auto year = number(0, 4), month = number(5, 2), day = number(8, 2);
  if (!year || !month || !day || *year < 1 || *month < 1 || *month > 12 || *day < 1) return std::nullopt;
  engine::DateTime date;
  date.year = *year;
  date.month = *month;
  date.day = *day;
  // A day past the month's end would roll into the next month.
  const long number_ = date.DayNumber();
  // "2027-02-30" would come back as 2 March 2027, so it is refused.
  if (!(engine::DateTime::FromDayNumber(number_) == date)) return std::nullopt;
  return int32_t(number_);
}

std::string DailyGame::DisplayDate(int32_t dayNumber) {
  static constexpr std::array<const char*, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  engine::DateTime d = engine::DateTime::FromDayNumber(dayNumber);
  return fmt::format("{0} {1} {2}", d.day, kMonths[size_t(d.month - 1)], d.year);
}

std::string DailyGame::ShareText(int32_t dayNumber, int day, int reputation, int matches, std::optional<int> hearts) {
  std::string result;
  if (hearts) result = fmt::format("{0} heart{1}, ", *hearts, *hearts == 1 ? "" : "s");
  return fmt::format("Matchmaker, {0}: {1}{2} match{3}, {4} reputation, day {5}", DisplayDate(dayNumber), result,
                     matches, matches == 1 ? "" : "es", reputation, day);
}
