#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "game/GameAction.h"
#include "game/GameSetup.h"

// A finished game as it can be watched again: its seed, the player's
// actions, and how it ended. Every draw of a game comes from its seed and
// its actions, so playing the actions on the seed's deal plays the game
// again exactly; the recorded positions after each action tell where a
// replay that plays out otherwise parted from it.
struct GameReplay {
  static constexpr const char* PayloadTypeName = "Matchmaker.GameReplay";
  static constexpr uint16_t PayloadVersion = 1;
  // The most actions a replay holds: one a day of the longest game.
  static constexpr size_t kMaxActions = 365;

  GameSetup setup;  // its seed always set
  std::vector<GameAction> actions;
  // How the game ended.
  int32_t endDay = 0;
  int32_t endReputation = 0;
  int32_t endMatches = 0;
  // Counts the games kept on this device, from 1: the newest has the highest.
  int32_t number = 0;
  // Local date and time of the end, "2027-01-02 17:30:00", for the list.
  std::string finishedAt;

  bool operator==(const GameReplay&) const = default;

  // Which of two games went better: more matches, then more reputation.
  bool BetterThan(const GameReplay& other) const;

  nlohmann::json ToPayload() const;
  // Throws Korvane::PayloadReader::Error naming what is wrong.
  static GameReplay FromPayload(const nlohmann::json& payload);
};
