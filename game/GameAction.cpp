#include "game/GameAction.h"

#include <fmt/format.h>

#include "korvane/core/PayloadReader.h"

namespace {

using Korvane::PayloadReader;

int32_t InRange(int32_t value, int32_t lowest, int32_t highest, const std::string& what) {
  if (value < lowest || value > highest)
    PayloadReader::Fail(fmt::format("{} is {}, outside {}..{}", what, value, lowest, highest));
  return value;
}

}  // namespace

std::string GameAction::Describe() const {
  switch (kind) {
    case Kind::Interview:
      return fmt::format("interview of client {0}", first);
    case Kind::Search:
      return "search";
    case Kind::Match:
      return fmt::format("match of clients {0} and {1}", first, second);
  }
  return "action";
}

int32_t GameAction::DrawsOf(const std::string& randomState) {
  // FNV-1a.
  uint32_t h = 2166136261u;
  for (unsigned char c : randomState) h = (h ^ c) * 16777619u;
  return int32_t(h);
}

nlohmann::json GameAction::ToPayload() const {
  return nlohmann::json::array({int32_t(kind), first, second, day, reputation, matches, clients, draws});
}

// Kept as a short list, not a record: a replay holds one per day played.
GameAction GameAction::FromPayload(const nlohmann::json& payload, const std::string& what) {
  if (!payload.is_array() || payload.size() != 8)
    PayloadReader::Fail(what + " is not a list of [kind, first, second, day, reputation, matches, clients, draws]");
  GameAction a;
  a.kind = Kind(InRange(PayloadReader::ToInt32(payload[0], what + " kind"), 0, 2, what + " kind"));
  // Identifiers are given out from 0; a day passes per action, so no game
  // gives out more than a few per day.
  const int32_t kMaxClientId = 1 << 20;
  const bool pair = a.kind == Kind::Match, one = a.kind != Kind::Search;
  a.first = InRange(PayloadReader::ToInt32(payload[1], what + " client"), one ? 0 : -1, one ? kMaxClientId : -1,
                    what + " client");
  a.second = InRange(PayloadReader::ToInt32(payload[2], what + " partner"), pair ? 0 : -1,
                     pair ? kMaxClientId : -1, what + " partner");
  if (pair && a.first == a.second) PayloadReader::Fail(what + " matches a client with themselves");
  a.day = InRange(PayloadReader::ToInt32(payload[3], what + " day"), 1, 100000, what + " day");
  a.reputation =
      InRange(PayloadReader::ToInt32(payload[4], what + " reputation"), -100000, 100000, what + " reputation");
  a.matches = InRange(PayloadReader::ToInt32(payload[5], what + " matches"), 0, 100000, what + " matches");
  a.clients = InRange(PayloadReader::ToInt32(payload[6], what + " clients"), 0, 100000, what + " clients");
  a.draws = PayloadReader::ToInt32(payload[7], what + " draws");
  return a;
}
