/*
 * Keeps the tally of daily games and turns it to and from JSON. Count moves the run, the best
 * result and the recent list together, and FromPayload refuses a payload in which they contradict
 * each other. MarkStarted and Count change only the record in memory, so a caller has to use
 * SaveData for the change to reach the file.
 */
#include "game/DailyGames.h"

#include <algorithm>

#include <fmt/format.h>

#include "game/GameLimits.h"
#include "korvane/core/FileSerializer.h"
#include "korvane/core/PayloadReader.h"

namespace {

using Korvane::PayloadReader;
using GameLimits::kLastDayNumber;

// ReadResult takes the values by position, so the order here has to match it.
nlohmann::json ResultPayload(const DailyGames::Result& r) {
  return nlohmann::json::array({r.dailyDay, r.day, r.reputation, r.matches, r.hearts});
}

DailyGames::Result ReadResult(const nlohmann::json& payload, const std::string& what) {
  if (!payload.is_array() || payload.size() != 5)
    PayloadReader::Fail(what + " is not a list of [date, day, reputation, matches, hearts]");
  DailyGames::Result r;
  r.dailyDay = PayloadReader::ToInt32(payload[0], what + " date", 1, kLastDayNumber);
  r.day = PayloadReader::ToInt32(payload[1], what + " day", 1, GameLimits::kMostDays);
  r.reputation = PayloadReader::ToInt32(payload[2], what + " reputation", -GameLimits::kMostReputation,
                                        GameLimits::kMostReputation);
  r.matches = PayloadReader::ToInt32(payload[3], what + " matches", 0, GameLimits::kMostDays);
  r.hearts = PayloadReader::ToInt32(payload[4], what + " hearts", 0, 3);
  return r;
}

}  // namespace

bool DailyGames::Result::BetterThan(const Result& other) const {
  if (hearts != other.hearts) return hearts > other.hearts;
  if (matches != other.matches) return matches > other.matches;
  return reputation > other.reputation;
}

nlohmann::json DailyGames::Record::ToPayload() const {
  auto list = nlohmann::json::array();
  for (const Result& r : recent) list.push_back(ResultPayload(r));
  return {{"played", played},
          {"startedDay", startedDay},
          {"lastDay", lastDay},
          {"run", run},
          {"bestRun", bestRun},
          {"best", best ? ResultPayload(*best) : nlohmann::json::array()},
          {"recent", list}};
}

DailyGames::Record DailyGames::Record::FromPayload(const nlohmann::json& payload) {
  PayloadReader in(payload, "the daily games");
  Record r;
  // A daily game a day at most, since 1970: never more than the dates up to the last.
  r.lastDay = in.Int32("lastDay", 0, kLastDayNumber);
  // These bounds build on values already read, so the order matters: with lastDay 100, played is
  // at most 100, run is at most played, and bestRun lies between run and played.
  r.played = in.Int32("played", 0, r.lastDay);
  r.startedDay = in.Int32("startedDay", 0, kLastDayNumber);
  r.run = in.Int32("run", 0, r.played);
  r.bestRun = in.Int32("bestRun", r.run, r.played);
  const auto& best = in.Record("best");
  // An empty list stands for no best result, which is how ToPayload writes it.
  if (!(best.is_array() && best.empty())) r.best = ReadResult(best, "the best daily game");
  const auto& recent = in.List("recent");
  if (recent.size() > kRecentDays || recent.size() > size_t(r.played))
    PayloadReader::Fail(fmt::format("the daily games list {} recent results of {} played", recent.size(), r.played));
  for (size_t i = 0; i < recent.size(); ++i) {
    Result day = ReadResult(recent[i], fmt::format("recent daily game {}", i + 1));
    // Dates have to rise strictly, the order in which Count appends them.
    if (!r.recent.empty() && day.dailyDay <= r.recent.back().dailyDay)
      PayloadReader::Fail(fmt::format("recent daily game {} is out of order or repeated", i + 1));
    r.recent.push_back(day);
  }
  if ((r.played > 0) != (r.lastDay > 0) || (r.played > 0) != r.best.has_value() ||
      (!r.recent.empty() && r.recent.back().dailyDay != r.lastDay))
    PayloadReader::Fail("the daily games' count, last date, best and recent results do not agree");
  in.Finish();
  return r;
}

void DailyGames::MarkStarted(int32_t dailyDay) { record.startedDay = std::max(record.startedDay, dailyDay); }

bool DailyGames::Count(const Result& result) {
  // Only a date after the last one counted: a game dealt for an earlier
  // date (kept unfinished across days) cannot rewrite the run.
  if (result.dailyDay <= record.lastDay) return false;
  // Compares with the old lastDay, so it has to run before that is overwritten. With lastDay 100
  // and run 4, day 101 makes the run 5, while day 103 starts again at 1.
  record.run = result.dailyDay == record.lastDay + 1 ? record.run + 1 : 1;
  record.bestRun = std::max(record.bestRun, record.run);
  record.lastDay = result.dailyDay;
  record.played += 1;
  // A tie keeps the earlier result as the best.
  if (!record.best || result.BetterThan(*record.best)) record.best = result;
  record.recent.push_back(result);
  // Only one result was added, so dropping the oldest brings a full list back to the limit.
  if (record.recent.size() > kRecentDays) record.recent.erase(record.recent.begin());
  return true;
}

// Searches only the kept results, so a counted date that has dropped off the list gives none too.
std::optional<DailyGames::Result> DailyGames::ResultOn(int32_t dailyDay) const {
  for (const Result& r : record.recent)
    if (r.dailyDay == dailyDay) return r;
  return std::nullopt;
}

// With lastDay 100 and run 4, today 101 still gives 4 and today 102 gives 0.
int32_t DailyGames::RunOn(int32_t today) const {
  // Today's game may still be to come: the run holds through yesterday.
  return record.lastDay >= today - 1 ? record.run : 0;
}

void DailyGames::SaveData() { Korvane::FileSerializer::SaveDataToFile(record, kFileName); }
void DailyGames::LoadData() { Korvane::FileSerializer::LoadFileToData(kFileName, record); }
void DailyGames::DeleteData() { Korvane::FileSerializer::DeleteFile(kFileName); }
