#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "apps/matchmaker-sim/Strategies.h"

namespace engine {
class Engine;
}

// What one strategy came to over a number of seeded games.
struct StrategyResult {
  std::string name;
  std::string description;
  int games = 0;
  int wins = 0;  // games with at least one heart
  int lasted = 0;  // reputation above 0 when the game ended
  long matches = 0;
  long clientsLost = 0;  // walked out for want of attention
  long finalReputation = 0;
  // How many games ended with 0, 1, 2 and 3 hearts, and with each number of
  // matches (index: the matches; what the heart thresholds are chosen from).
  std::vector<int> gamesByHearts = std::vector<int>(4, 0);
  std::vector<int> gamesByMatches;
  // The mean reputation at the start of each day (index 0 is day 1); a game
  // that has ended keeps its final reputation on the later days.
  std::vector<double> reputationByDay;

  double WinRate() const { return games ? double(wins) / games : 0; }
  double Share(int count) const { return games ? double(count) / games : 0; }
  double Mean(long total) const { return games ? double(total) / games : 0; }
};

// Plays `games` games with each strategy in the running engine, whose main
// scene must be loaded: game g is dealt from seed firstSeed + g, the same
// for every strategy.
std::vector<StrategyResult> Simulate(engine::Engine& engine, const std::vector<Strategy>& strategies, int games,
                                     uint64_t firstSeed);
