/*
 * Describes a replay's action in words, fingerprints the random source's state, and converts the
 * action to and from a flat JSON list. Reading checks each value's range, and which client
 * identifiers are allowed depends on the kind, read first.
 */
#include "game/GameAction.h"

#include <fmt/format.h>

#include "game/GameLimits.h"
#include "korvane/core/PayloadReader.h"

using Korvane::PayloadReader;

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
  // The cast keeps all 32 bits, so a fingerprint can be negative; that is why FromPayload gives
  // draws no range.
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
  // The range is checked before the cast, so only the three declared kinds come out.
  a.kind = Kind(PayloadReader::ToInt32(payload[0], what + " kind", 0, 2));
  const bool pair = a.kind == Kind::Match, one = a.kind != Kind::Search;
  // Identifiers are given out from 0, one for each client dealt.
  const int lastId = GameLimits::kMostClients - 1;
  // An unused identifier must be exactly -1: a search carries -1 and -1, an interview of client 3
  // carries 3 and -1, and a match needs two real identifiers.
  a.first = PayloadReader::ToInt32(payload[1], what + " client", one ? 0 : -1, one ? lastId : -1);
  a.second = PayloadReader::ToInt32(payload[2], what + " partner", pair ? 0 : -1, pair ? lastId : -1);
  if (pair && a.first == a.second) PayloadReader::Fail(what + " matches a client with themselves");
  a.day = PayloadReader::ToInt32(payload[3], what + " day", 1, GameLimits::kMostDays);
  a.reputation =
      PayloadReader::ToInt32(payload[4], what + " reputation", -GameLimits::kMostReputation, GameLimits::kMostReputation);
  a.matches = PayloadReader::ToInt32(payload[5], what + " matches", 0, GameLimits::kMostDays);
  a.clients = PayloadReader::ToInt32(payload[6], what + " clients", 0, GameLimits::kMostClients);
  a.draws = PayloadReader::ToInt32(payload[7], what + " draws");
  return a;
}
