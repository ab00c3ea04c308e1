#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Clock.h"
#include "game/GameSetup.h"

// Today's game: one deal a calendar day, the same for every player on that
// date wherever they are (the device's local date, nothing else), and the
// text that tells a friend how it went.
class DailyGame {
 public:
  // The seed of a date's game: from the date alone, in integer arithmetic,
  // so every platform and time zone deals the same game for the same date.
  static uint64_t SeedFor(int32_t dayNumber);
  // The device's local date today, as a day number.
  static int32_t Today();
  // The game of a date, played today: today's game counts unless it was
  // played already; any other date is practice.
  static GameSetup SetupFor(int32_t dayNumber, bool todayPlayed);

  // "2027-01-02", and back (strictly that form, a real date); none otherwise.
  static std::string DateKey(int32_t dayNumber);
  static std::optional<int32_t> ParseDateKey(std::string_view text);
  // "2 Jan 2027"
  static std::string DisplayDate(int32_t dayNumber);

  // "Matchmaker, 2 Jan 2027: 3 matches, 55 reputation, day 30", in plain
  // characters, to paste anywhere. Hearts, when the game gives them, lead
  // the result.
  static std::string ShareText(int32_t dayNumber, int day, int reputation, int matches,
                               std::optional<int> hearts = std::nullopt);
};
