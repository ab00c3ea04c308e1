#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json_fwd.hpp>

// One day's action of the player, as a replay keeps it: what was done to
// whom (clients by identifier), and where the game stood after it, so that
// a replay that plays out otherwise can say where it parted.
struct GameAction {
  enum class Kind : int32_t { Interview = 0, Search = 1, Match = 2 };

  Kind kind = Kind::Search;
  int32_t first = -1;   // the interviewed client, or the first of the pair
  int32_t second = -1;  // the partner of a match
  // After the action.
  int32_t day = 0;
  int32_t reputation = 0;
  int32_t matches = 0;
  int32_t clients = 0;  // on the roster
  // A fingerprint of the play random source: a replay whose draws went
  // otherwise is told at the action where they did, even when the figures
  // above still agree.
  int32_t draws = 0;

  // The fingerprint of a random source's state.
  static int32_t DrawsOf(const std::string& randomState);

  bool operator==(const GameAction&) const = default;

  // "interview of client 3", "search", "match of clients 2 and 5"
  std::string Describe() const;

  nlohmann::json ToPayload() const;
  // Throws Korvane::PayloadReader::Error naming `what` and the field.
  static GameAction FromPayload(const nlohmann::json& payload, const std::string& what);
};
