#include "game/GameReplay.h"

#include <charconv>

#include <fmt/format.h>

#include "korvane/core/PayloadReader.h"

namespace {

using Korvane::PayloadReader;

int32_t InRange(int32_t value, int32_t lowest, int32_t highest, const char* what) {
  if (value < lowest || value > highest)
    PayloadReader::Fail(fmt::format("the replay's {} is {}, outside {}..{}", what, value, lowest, highest));
  return value;
}

}  // namespace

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
  r.setup.kind = GameSetup::Kind(InRange(in.Int32("kind"), 0, 2, "kind"));
  const std::string seed = in.String("seed");
  uint64_t value = 0;
  auto [end, ec] = std::from_chars(seed.data(), seed.data() + seed.size(), value);
  if (seed.empty() || ec != std::errc() || end != seed.data() + seed.size())
    PayloadReader::Fail(fmt::format("the replay's seed {} is not a whole number", PayloadReader::Quote(seed)));
  r.setup.seed = value;
  // Day numbers from 1970 to the year 9999.
  r.setup.dailyDay = InRange(in.Int32("dailyDay"), 0, 2932896, "date");
  const auto& list = in.List("actions");
  if (list.size() > kMaxActions)
    PayloadReader::Fail(fmt::format("the replay holds {} actions, more than {}", list.size(), kMaxActions));
  for (size_t i = 0; i < list.size(); ++i)
    r.actions.push_back(GameAction::FromPayload(list[i], fmt::format("replay action {}", i + 1)));
  r.endDay = InRange(in.Int32("endDay"), 1, 100000, "last day");
  r.endReputation = InRange(in.Int32("endReputation"), -100000, 100000, "final reputation");
  r.endMatches = InRange(in.Int32("endMatches"), 0, 100000, "match count");
  r.number = InRange(in.Int32("number"), 0, 2147483647, "number");
  r.finishedAt = in.String("finishedAt");
  if (r.finishedAt.size() > 40) PayloadReader::Fail("the replay's end time is not a date and time");
  in.Finish();
  return r;
}
