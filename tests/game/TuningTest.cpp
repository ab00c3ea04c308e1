// The production tuning of the shipped scene, played by the simulator's
// players for a number of seeded games through the real game controller:
// one who interviews before matching and only matches what the profiles
// make look promising must mostly last all the days; one who matches blind
// must run out of reputation and almost never earn a heart; one who uses
// what the screens point out earns hearts in most games.

#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "apps/matchmaker-sim/ReputationPlot.h"
#include "apps/matchmaker-sim/Simulation.h"
#include "tests/support/ShippedGameFixture.h"

namespace {

class TuningTest : public testsupport::ShippedGameTest {
 protected:
  static constexpr int kGames = 20;

  engine::EngineOptions Options() override {
    engine::EngineOptions o = ShippedGameTest::Options();
    o.development = false;
    return o;
  }
  void SetUp() override {
    ShippedGameTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(LoadMainScene());
    engine().Step();
  }
};

TEST_F(TuningTest, AThoughtfulPlayerCanWinAndACarelessOneLoses) {
  std::map<std::string, StrategyResult> by;
  for (StrategyResult& r : Simulate(engine(), AllStrategies(), kGames, 1)) by[r.name] = r;
  ASSERT_EQ(by.size(), 3u);
  const StrategyResult& careless = by["careless"];
  const StrategyResult& screens = by["screens"];
  const StrategyResult& thoughtful = by["thoughtful"];

  EXPECT_GE(thoughtful.lasted, kGames * 4 / 5) << "of " << kGames;
  EXPECT_GT(thoughtful.matches, 0);
  EXPECT_LE(careless.lasted, kGames / 10) << "of " << kGames;
  // A win takes hearts, which matching blind almost never earns.
  EXPECT_LE(careless.wins, kGames / 20) << "of " << kGames;
  EXPECT_GT(screens.wins, kGames / 2) << "what the screens show is worth something";
  EXPECT_GT(screens.gamesByHearts[3], 0);
  for (const auto& [name, r] : by) {
    SCOPED_TRACE(name);
    EXPECT_EQ(r.games, kGames);
    int byHearts = 0;
    for (int n : r.gamesByHearts) byHearts += n;
    EXPECT_EQ(byHearts, kGames);
    ASSERT_EQ(r.reputationByDay.size(), 30u);
    EXPECT_EQ(r.reputationByDay.front(), 50) << "every game starts at 50";
  }
  // The chart has a line and a key for each player.
  const std::string svg = ReputationPlot(Simulate(engine(), AllStrategies(), 2, 1));
  EXPECT_EQ(svg.rfind("<svg ", 0), 0u);
  for (const char* name : {"careless", "screens", "thoughtful"}) EXPECT_NE(svg.find(name), std::string::npos) << name;
}

}  // namespace
