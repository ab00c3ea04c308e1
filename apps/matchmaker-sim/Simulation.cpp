/*
 * Plays whole games with each strategy through the scene's one game controller and adds up what
 * came of them. For each game it seeds the engine's random numbers, resets the strategy, starts
 * the game and lets the strategy act day by day until the controller reports the end. Clients who
 * walked out are worked out by comparing the roster before and after each action.
 */
#include "apps/matchmaker-sim/Simulation.h"

#include <set>
#include <stdexcept>

#include "engine/app/Engine.h"
#include "game/ClientManager.h"
#include "game/DayManager.h"
#include "game/GameManager.h"
#include "game/ReputationManager.h"

namespace {

std::set<int> RosterIds(GameManager& game) {
  std::set<int> ids;
  for (const auto& c : game.clientManager->GetAllClientsForUI()) ids.insert(c->clientId);
  return ids;
}

}  // namespace

std::vector<StrategyResult> Simulate(engine::Engine& engine, const std::vector<Strategy>& strategies, int games,
                                     uint64_t firstSeed) {
  engine::Ref<GameManager> controller = GameManager::instance();
  if (!controller) throw std::runtime_error("the main scene has no game controller");
  GameManager& game = *controller;
  const int lastDay = game.dayManager->endGameDay;

  std::vector<StrategyResult> results;
  for (const Strategy& strategy : strategies) {
    StrategyResult result;
    result.name = strategy.name;
    result.description = strategy.description;
    // At least one entry, since a last day below 0 would turn into a huge size_t.
    result.reputationByDay.assign(size_t(std::max(lastDay, 1)), 0.0);
    for (int g = 0; g < games; ++g) {
      // Seeded before InitializeGame, so what the new game draws from the engine already follows
      // from this seed.
      engine.random().Seed(firstSeed + uint64_t(g));
      strategy.reset();
      game.InitializeGame();
      // The briefing card's first frame: the card finds its sound then.
      engine.Step();
      std::vector<int> byDay;
      while (!game.endGame) {
        const int day = game.dayManager->currentDay();
        // Adds one entry per day, so byDay[0] is day 1.
        if (day >= 1 && size_t(day) > byDay.size()) byDay.push_back(game.reputationManager->reputation());
        const std::set<int> before = RosterIds(game);
        const int matchesBefore = game.successfulMatches;
        strategy.playDay(game);
        // Whoever is gone and was not matched walked out; a match takes two.
        std::set<int> after = RosterIds(game);
        int gone = 0;
        for (int id : before) gone += after.count(id) ? 0 : 1;
        // With 3 gone and 1 match made, 3 - 2 * 1 = 1 client walked out.
        result.clientsLost += gone - 2 * (game.successfulMatches - matchesBefore);
        // Without this check, a strategy that leaves the day unchanged could loop forever.
        if (game.dayManager->currentDay() == day && !game.endGame)
          throw std::runtime_error("strategy " + strategy.name + " took no action on day " + std::to_string(day));
      }
      const int reputation = game.reputationManager->reputation();
      while (byDay.size() < result.reputationByDay.size()) byDay.push_back(reputation);
      for (size_t d = 0; d < result.reputationByDay.size(); ++d) result.reputationByDay[d] += byDay[d];
      result.games += 1;
      const int hearts = game.Hearts(game.successfulMatches);
      result.gamesByHearts[size_t(hearts)] += 1;
      result.wins += hearts > 0 ? 1 : 0;
      result.lasted += reputation > 0 ? 1 : 0;
      // Grows as needed: a first game with 5 matches makes 6 entries, 0 to 5.
      if (result.gamesByMatches.size() <= size_t(game.successfulMatches))
        result.gamesByMatches.resize(size_t(game.successfulMatches) + 1, 0);
      result.gamesByMatches[size_t(game.successfulMatches)] += 1;
      result.matches += game.successfulMatches;
      result.finalReputation += reputation;
    }
    // With no games played the divisor is 1 and the means stay 0.
    for (double& r : result.reputationByDay) r /= std::max(1, result.games);
    results.push_back(std::move(result));
  }
  return results;
}
