#pragma once

#include <cstdint>
#include <optional>

// Where a game's deal comes from and what it counts for.
struct GameSetup {
  enum class Kind : int32_t {
    Free = 0,      // a game of its own; counts for the records like any
    Daily = 1,     // today's game, the first try of the day: counts for the daily records too
    Practice = 2,  // a daily game played again, or an earlier day's: no daily record
  };

  Kind kind = Kind::Free;
  // The seed the game deals from; none: it deals on from wherever the play
  // random source stands, so that a seeded run plays as it always has.
  std::optional<uint64_t> seed;
  // The calendar date of a daily or practice game (engine::DateTime::DayNumber).
  int32_t dailyDay = 0;

  bool daily() const { return kind != Kind::Free; }
  bool operator==(const GameSetup&) const = default;
};
