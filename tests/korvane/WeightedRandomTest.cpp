/*
 * Checks weighted drawing with fixed rolls, so that the key at every boundary is known in advance.
 * DrawWithRoll() queues one random value and then draws; the roll is compared with running sums of
 * each key's share of the total. The step variant also changes the weights after a draw, so the
 * order of draws matters in its tests. Two tests use free rolls and compare frequencies, and
 * others check the log texts, which appear only in development mode.
 */
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "korvane/core/CollectionRandomExtension.h"
#include "korvane/core/WeightedRandom.h"
#include "korvane/core/WeightedRandomStep.h"
#include "tests/support/EngineFixture.h"

namespace {

using Korvane::RandomHelper::CollectionRandomExtension;
using Korvane::RandomHelper::WeightedRandom;
using Korvane::RandomHelper::WeightedRandomStep;
using Draw = WeightedRandom<std::string>;
using Weights = std::vector<Draw::Weight>;
using engine::LogLevel;

class WeightedRandomTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::Settings::SetDevelopment(true);  // the facade's texts are checked here
  }
  void TearDown() override {
    engine::Settings::SetDevelopment(engine::Settings::DevelopmentDefault());
    EngineTest::TearDown();
  }
  // The roll has to be queued before the draw that uses it. Taking the draw by reference lets a
  // WeightedRandomStep pass through here and still move its own weights.
  std::string DrawWithRoll(Draw& draw, float roll) {
    engine().random().QueueValues({roll});
    return draw.CalculateResult();
  }
  // The map sorts its keys, so it suits comparisons of weight alone; tests of key order walk
  // weights() directly.
  static std::map<std::string, int> WeightsOf(const Draw& draw) {
    std::map<std::string, int> out;
    for (auto& [key, weight] : draw.weights()) out[key] = weight;
    return out;
  }
};

TEST_F(WeightedRandomTest, RollsAtTheBoundaries) {
  // 42/99 and 84/99 summed in single precision; a roll exactly on a running
  // sum goes to the earlier key.
  const float afterFirst = 42.0f / 99.0f;
  // Adds two rounded shares instead of dividing 84 by 99 once, which might round differently and
  // miss the exact boundary.
  const float afterSecond = afterFirst + 42.0f / 99.0f;
  struct Case {
    const char* what;
    Weights weights;
    float roll;
    std::string expected;
  };
  const Case cases[] = {
      {"a key given twice sums, a roll on the half goes to it", {{"A", 1}, {"A", 2}, {"B", 3}}, 0.5f, "A"},
      {"just past the half", {{"A", 1}, {"A", 2}, {"B", 3}}, std::nextafter(0.5f, 1.0f), "B"},
      {"a zero weight is never drawn, even at 0", {{"A", 0}, {"B", 5}}, 0.0f, "B"},
      {"a zero weight is never drawn, at 1", {{"A", 0}, {"B", 5}}, 1.0f, "B"},
      {"a negative weight is never drawn", {{"A", -5}, {"B", 5}}, 0.25f, "B"},
      {"the identity table at 0", {{"M", 42}, {"F", 42}, {"N", 15}}, 0.0f, "M"},
      {"on the first running sum", {{"M", 42}, {"F", 42}, {"N", 15}}, afterFirst, "M"},
      {"just past it", {{"M", 42}, {"F", 42}, {"N", 15}}, std::nextafter(afterFirst, 1.0f), "F"},
      {"on the second running sum", {{"M", 42}, {"F", 42}, {"N", 15}}, afterSecond, "F"},
      // With the shares summed in double precision this roll falls through
      // to the default key.
      {"a roll of exactly 1 reaches the last key", {{"M", 42}, {"F", 42}, {"N", 15}}, 1.0f, "N"},
      {"orientation row at 1", {{"M", 5}, {"F", 5}, {"B", 10}, {"P", 80}}, 1.0f, "P"},
      // Six sixths add up to just below 1 in double precision, to 1 in single.
      {"six equal shares at 1", {{"1", 1}, {"2", 1}, {"3", 1}, {"4", 1}, {"5", 1}, {"6", 1}}, 1.0f, "6"},
      {"nothing positive gives the default key", {{"A", 0}, {"B", -2}}, 0.0f, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new draw for every case, so nothing carries over from the one before.
    Draw draw(c.weights);
    EXPECT_EQ(DrawWithRoll(draw, c.roll), c.expected);
  }
  // Nothing positive costs no division and no error, only the totals.
  EXPECT_TRUE(LogTexts(LogLevel::Error).empty());
}

// Weights near the top of an int: the total is not wrapped round (which
// drew nothing, or the wrong key), and a key given twice stays at the top.
TEST_F(WeightedRandomTest, LargeWeightsNeitherOverflowTheTotalNorTheirSum) {
  // Two weights of 2147483647 make 4294967294, more than an int can hold, so the total needs a
  // wider type. The second B stays at the maximum instead of wrapping to a negative weight.
  constexpr int kMax = std::numeric_limits<int>::max();
  Draw draw({{"A", kMax}, {"B", kMax}, {"B", kMax}});
  EXPECT_EQ(WeightsOf(draw), (std::map<std::string, int>{{"A", kMax}, {"B", kMax}}));
  ClearLog();
  // Each key has half of the total, so 0.25 falls to A and 0.75 to B.
  EXPECT_EQ(DrawWithRoll(draw, 0.25f), "A");
  EXPECT_TRUE(Logged(LogLevel::Info, "Total weight: 4294967294"));
  EXPECT_EQ(DrawWithRoll(draw, 0.75f), "B");
  EXPECT_EQ(DrawWithRoll(draw, 1.0f), "B");
}

TEST_F(WeightedRandomTest, KeysKeepTheirFirstPlaceAndSummedWeight) {
  Draw draw({{"B", 1}, {"A", 2}, {"B", 3}});
  std::vector<std::pair<std::string, int>> walked(draw.weights().begin(), draw.weights().end());
  // B keeps the first place it was given, with 1 + 3 = 4, and A follows with 2. The order matters
  // because running sums are taken in it.
  EXPECT_EQ(walked, (std::vector<std::pair<std::string, int>>{{"B", 4}, {"A", 2}}));
}

TEST_F(WeightedRandomTest, FacadeTextsOfADraw) {
  Draw draw({{"M", 42}, {"F", 42}, {"N", 15}});
  ClearLog();
  EXPECT_EQ(DrawWithRoll(draw, 1.0f), "N");
  // The total is 42 + 42 + 15 = 99, and the last line gives the drawn key with its weight.
  EXPECT_EQ(LogTexts(LogLevel::Info), (std::vector<std::string>{"Total weight: 99", "Roll: 1", "N 15"}));
}

TEST_F(WeightedRandomTest, NoKeysIsAnErrorAndTheDefault) {
  ExpectError("Wrong weight format!");
  Draw draw(Weights{});
  EXPECT_EQ(draw.CalculateResult(), "");
  EXPECT_TRUE(Logged(LogLevel::Error, "Wrong weight format!"));
}

TEST_F(WeightedRandomTest, FacadeIsSilentOutsideDevelopment) {
  engine::Settings::SetDevelopment(false);
  // No ExpectError here: outside development even an empty table logs nothing, though it still
  // gives the default key.
  Draw empty(Weights{});
  Draw draw({{"A", 1}});
  ClearLog();
  EXPECT_EQ(empty.CalculateResult(), "");
  // No roll is queued, since a single positive key wins whatever the roll is.
  EXPECT_EQ(draw.CalculateResult(), "A");
  EXPECT_TRUE(LogRecords().empty());
}

TEST_F(WeightedRandomTest, ChancesFollowTheWeights) {
  Draw draw({{"A", 1}, {"B", 0}, {"C", 3}});
  engine::Settings::SetDevelopment(false);  // keep ten thousand draws quiet
  std::map<std::string, int> seen;
  const int draws = 10000;
  for (int i = 0; i < draws; ++i) ++seen[draw.CalculateResult()];
  EXPECT_EQ(seen.count("B"), 0u);
  EXPECT_EQ(seen.count(""), 0u);
  // C has 3 of 4 parts, so 0.75 is expected. Over 10000 draws the standard deviation is about
  // 0.004, so 0.02 leaves ample room for chance.
  EXPECT_NEAR(seen["C"] / double(draws), 0.75, 0.02);
}

TEST_F(WeightedRandomTest, StepMovesWeightAwayFromTheDrawnKey) {
  WeightedRandomStep<std::string> step({{"A", 10}, {"B", 10}, {"C", 10}}, std::nullopt, 5);
  EXPECT_EQ(DrawWithRoll(step, 0.0f), "A");
  // Each other key gains 5 and A pays for both, so 10 - 2 * 5 = 0 and the total stays 30.
  EXPECT_EQ(WeightsOf(step), (std::map<std::string, int>{{"A", 0}, {"B", 15}, {"C", 15}}));
  // A has no weight left, so even a roll of 0 skips it.
  ClearLog();
  EXPECT_EQ(DrawWithRoll(step, 0.0f), "B");
  // B pays this time: 15 - 10 = 5, while A rises from 0 to 5 and C from 15 to 20.
  EXPECT_EQ(WeightsOf(step), (std::map<std::string, int>{{"A", 5}, {"B", 5}, {"C", 20}}));
  EXPECT_EQ(LogTexts(LogLevel::Info), (std::vector<std::string>{"Total weight: 30", "Roll: 0", "B 15",
                                                                "Tuning PseudoRando chance", "A: 5", "B: 5",
                                                                "C: 20"}));
}

TEST_F(WeightedRandomTest, ResetKeyRestoresTheStartingWeights) {
  WeightedRandomStep<std::string> step({{"A", 10}, {"B", 10}, {"C", 10}}, std::vector<std::string>{"C"}, 5);
  EXPECT_EQ(DrawWithRoll(step, 0.0f), "A");
  ClearLog();
  // After the first draw the weights are 0, 15 and 15. Drawing the reset key C puts all three back
  // to 10 instead of moving them again.
  EXPECT_EQ(DrawWithRoll(step, 1.0f), "C");
  EXPECT_EQ(WeightsOf(step), (std::map<std::string, int>{{"A", 10}, {"B", 10}, {"C", 10}}));
  std::vector<std::pair<std::string, int>> walked(step.weights().begin(), step.weights().end());
  EXPECT_EQ(walked.front().first, "A");  // construction order again
  // A reset takes the place of the tuning step, so its message must not appear.
  for (auto& text : LogTexts(LogLevel::Info)) EXPECT_NE(text, "Tuning PseudoRando chance");
}

TEST_F(WeightedRandomTest, StepWithoutEffect) {
  struct Case {
    const char* what;
    Weights weights;
    int step;
  };
  // Zero and negative steps move nothing, and a single key has no other key to give weight to.
  const Case cases[] = {
      {"a step of 0", {{"A", 10}, {"B", 10}}, 0},
      {"a negative step", {{"A", 10}, {"B", 10}}, -3},
      {"a single key", {{"A", 10}}, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WeightedRandomStep<std::string> step(c.weights, std::nullopt, c.step);
    auto before = WeightsOf(step);
    // Free rolls will do, because the weights must stay put whichever key is drawn.
    for (int i = 0; i < 5; ++i) step.CalculateResult();
    EXPECT_EQ(WeightsOf(step), before);
  }
}

TEST_F(WeightedRandomTest, StepAfterAFailedDrawRaisesEveryKey) {
  // The default key is none of the keys, so all of them gain.
  WeightedRandomStep<std::string> step({{"A", 0}, {"B", -4}}, std::nullopt, 3);
  EXPECT_EQ(step.CalculateResult(), "");
  // Both gain 3 and none pays, so 0 becomes 3 and -4 becomes -1. Only A is now positive, which is
  // why the next draw gives it.
  EXPECT_EQ(WeightsOf(step), (std::map<std::string, int>{{"A", 3}, {"B", -1}}));
  EXPECT_EQ(DrawWithRoll(step, 1.0f), "A");
}

TEST_F(WeightedRandomTest, ChooseRandomPicksUniformlyAndRefusesEmpty) {
  const std::vector<std::string> one = {"only"};
  for (int i = 0; i < 20; ++i) EXPECT_EQ(CollectionRandomExtension::ChooseRandom(one), "only");

  const std::array<int, 3> three = {7, 8, 9};
  std::map<int, int> seen;
  for (int i = 0; i < 3000; ++i) ++seen[CollectionRandomExtension::ChooseRandom(three)];
  ASSERT_EQ(seen.size(), 3u);
  // Each value is expected 1000 times in 3000 picks, with a standard deviation of about 26, so the
  // margin of 100 is nearly four deviations.
  for (auto& [value, count] : seen) EXPECT_NEAR(count, 1000, 100) << value;

  // An empty collection has nothing to return, so it throws, unlike a weighted draw without keys,
  // which gives the default.
  EXPECT_THROW(CollectionRandomExtension::ChooseRandom(std::vector<int>{}), std::out_of_range);
}

}  // namespace
