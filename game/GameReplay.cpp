/*
 * Ranks finished games and turns a replay into a JSON payload and back. FromPayload checks the
 * values while it reads them and throws at the first that does not fit, so the caller gets a
 * complete replay or none.
 */
#include "game/GameReplay.h"

#include <charconv>
#include <cstdint>

#include <fmt/format.h>

#include "game/GameLimits.h"
#include "korvane/core/PayloadReader.h"

using Korvane::PayloadReader;

// Three matches with reputation 10 beat two with 90; when both values tie, neither game is better
// than the other.
bool GameReplay::BetterThan(const GameReplay& other) const {
  if (endMatches != other.endMatches) return endMatches > other.endMatches;
  return endReputation > other.endReputation;
}

nlohmann::json GameReplay::ToPayload() const {
  auto list = nlohmann::json::array();
  for (const GameAction& a : actions) list.push_back(a.ToPayload());
  // The seed as text: a whole 64-bit number, which not every reader of the
  // payload keeps exactly as a number.
  return {{"kind", int32_t(setup.kind)},
          {"seed", std::to_string(setup.seed.value_or(0))},
          {"dailyDay", setup.dailyDay},
          {"actions", list},
          {"endDay", endDay},
          {"endReputation", endReputation},
          {"endMatches", endMatches},
          {"number", number},
          {"finishedAt", finishedAt}};
}

GameReplay GameReplay::FromPayload(const nlohmann::json& payload) {
  PayloadReader in(payload, "the replay");
  GameReplay r;
  // The upper bound 2 is the last value of GameSetup::Kind, so a new kind needs it raised.
  r.setup.kind = GameSetup::Kind(in.Int32("kind", 0, 2));
  const std::string seed = in.String("seed");
  uint64_t value = 0;
  // Parsing stops at the first character that is no digit, so "12x" is caught by end falling
  // short, while "-1" and numbers beyond 64 bits are caught by ec.
  auto [end, ec] = std::from_chars(seed.data(), seed.data() + seed.size(), value);
  if (seed.empty() || ec != std::errc() || end != seed.data() + seed.size())
    PayloadReader::Fail(fmt::format("the replay's seed {} is not a whole number", PayloadReader::Quote(seed)));
  r.setup.seed = value;
  r.setup.dailyDay = in.Int32("dailyDay", 0, GameLimits::kLastDayNumber);
  const auto& list = in.List("actions");
  // Checked before the loop, so an oversized list is refused before any of its actions is read.
  if (list.size() > kMaxActions)
    PayloadReader::Fail(fmt::format("the replay holds {} actions, more than {}", list.size(), kMaxActions));
  for (size_t i = 0; i < list.size(); ++i)
    r.actions.push_back(GameAction::FromPayload(list[i], fmt::format("replay action {}", i + 1)));
  r.endDay = in.Int32("endDay", 1, GameLimits::kMostDays);
  r.endReputation = in.Int32("endReputation", -GameLimits::kMostReputation, GameLimits::kMostReputation);
  r.endMatches = in.Int32("endMatches", 0, GameLimits::kMostDays);
  r.number = in.Int32("number", 0, INT32_MAX);
  r.finishedAt = in.String("finishedAt");
  if (r.finishedAt.size() > 40) PayloadReader::Fail("the replay's end time is not a date and time");
  in.Finish();
  return r;
}
