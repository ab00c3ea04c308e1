// The office of a game in progress, left alone, is not laid out again
// frame after frame; the next tap that changes the screen is.

#include <gtest/gtest.h>

#include "tests/game/PlayFixture.h"

namespace {

class IdleOfficeTest : public playtest::PlayTest {
 protected:
  uint64_t Passes() const { return engine::UIModule::Current().layoutPasses(); }
  bool TipShown() const { return ShowsAnyUnder("UIRoot/TipsUIPanel/"); }
};

TEST_F(IdleOfficeTest, AnIdleOfficeIsNotLaidOutAgainAndATapThatOpensTheLaptopIs) {
  Click("Start");
  CloseCard();
  // The first game's tips, each tapped away beside it.
  for (int tap = 0; tap < 3 && TipShown(); ++tap) {
    Tap({360, 40});
    engine().RunFor(0.5);
  }
  ASSERT_FALSE(TipShown()) << ScreenDump();
  ASSERT_TRUE(Shows("Laptop")) << ScreenDump();
  engine().RunFor(0.5);

  const uint64_t passes = Passes();
  const std::vector<playtest::ShownText> screen = Screen();
  engine().RunFor(2.0);
  EXPECT_EQ(Passes(), passes) << "an idle office was laid out again";
  EXPECT_EQ(Screen().size(), screen.size()) << ScreenDump();

  Click("Laptop");
  EXPECT_GT(Passes(), passes);
  EXPECT_TRUE(ShowsAnyUnder(kClientCards)) << ScreenDump();
}

}  // namespace
