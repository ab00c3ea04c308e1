#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/scene/TypeRegistry.h"
#include "korvane/core/ISerializeData.h"

// The player's daily games, kept in "dailyGames.dat" beside the rest of the
// profile: how many were played, the run of days in a row with one, the best
// result and the last days' results. Only the first game of a date counts
// (the daily game, not its practice), and it counts for the date it was
// dealt for, even when it ends after midnight.
class DailyGames : public Korvane::ISerializeData {
  ENGINE_TYPE(DailyGames, "DailyGames")

 public:
  static constexpr const char* kFileName = "dailyGames.dat";
  // The results kept for the row of small marks: the last week's.
  static constexpr size_t kRecentDays = 7;

  struct Result {
    int32_t dailyDay = 0;  // the date, as a day number
    int32_t day = 0;       // the day the game ended on
    int32_t reputation = 0;
    int32_t matches = 0;
    int32_t hearts = 0;
    bool operator==(const Result&) const = default;
    // More hearts, then more matches, then more reputation.
    bool BetterThan(const Result& other) const;
  };

  // What the file holds.
  struct Record {
    static constexpr const char* PayloadTypeName = "Matchmaker.DailyGames";
    static constexpr uint16_t PayloadVersion = 1;

    int32_t played = 0;
    int32_t startedDay = 0;  // the last date whose daily game was started; 0 for none
    int32_t lastDay = 0;     // the last date with a daily game counted; 0 for none
    int32_t run = 0;         // days in a row with a daily game, up to lastDay
    int32_t bestRun = 0;
    std::optional<Result> best;
    std::vector<Result> recent;  // the last ones counted, oldest first, at most kRecentDays

    bool operator==(const Record&) const = default;
    nlohmann::json ToPayload() const;
    static Record FromPayload(const nlohmann::json& payload);
  };

  Record record;

  // Whether that date's daily game was started (then any other try of it is practice).
  bool StartedOn(int32_t dailyDay) const { return record.startedDay == dailyDay || record.lastDay == dailyDay; }
  void MarkStarted(int32_t dailyDay);
  // The first result of a date counts; false, changing nothing, for any later one.
  bool Count(const Result& result);
  // That date's counted result, if there is one.
  std::optional<Result> ResultOn(int32_t dailyDay) const;
  // The run of days in a row as it stands today: broken once a day is missed.
  int32_t RunOn(int32_t today) const;

  void SaveData() override;
  void LoadData() override;
  void DeleteData() override;
};
