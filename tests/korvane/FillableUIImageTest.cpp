/*
 * Drives a fill animation frame by frame and checks the image's fill against the time that has
 * passed. The fixture puts the image and the animating component on one object; a test starts an
 * animation, steps the engine, and reads the image. Expected values follow from the rate, (target
 * - start) / duration, times the number of frames / 60.
 */
#include "engine/app/SceneCalls.h"
#include "engine/ui/UIImage.h"
#include "korvane/presentation/FillableUIImage.h"
#include "tests/support/EngineFixture.h"

namespace {

using Korvane::FillableUIImage;

// The headless step is 1/60 s.
class FillableUIImageTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::SceneObject* bar = engine::CreateObject("Bar");
    image = bar->AddComponent<engine::UIImage>();
    image->fillMethod = engine::FillMethod::Horizontal;
    fill = bar->AddComponent<FillableUIImage>();
  }
  // Frames until the animation is over (at most a limit).
  int RunToEnd() {
    // The limit, more than 16 s of frames, keeps a timer that never reaches zero from hanging the
    // test.
    int frames = 0;
    while (fill->timer() > 0 && frames < 1000) {
      engine().Step();
      ++frames;
    }
    return frames;
  }
  engine::UIImage* image = nullptr;
  FillableUIImage* fill = nullptr;
};

TEST_F(FillableUIImageTest, FillsAtAConstantRateAndEndsAtTheTargetAfterTheDuration) {
  fill->SetFillableImageOverTime(1.0f, 1.0f, 0.0f);
  EXPECT_FLOAT_EQ(image->fillAmount(), 0.0f);
  // 15 frames are 15/60 = 0.25 s, at a rate of 1 per second.
  engine().Step(15);
  EXPECT_NEAR(image->fillAmount(), 0.25f, 1e-4);
  engine().Step(15);
  EXPECT_NEAR(image->fillAmount(), 0.5f, 1e-4);
  int rest = RunToEnd();
  EXPECT_GE(rest, 30);
  EXPECT_LE(rest, 31);  // a frame more when the summed steps fall just short of 1 s
  EXPECT_FLOAT_EQ(image->fillAmount(), 1.0f);  // at or past the target, held at 1

  // Idle again: nothing moves the fill any more.
  image->SetFillAmount(0.3f);
  engine().Step(5);
  EXPECT_FLOAT_EQ(image->fillAmount(), 0.3f);
}

TEST_F(FillableUIImageTest, DrainsFromTheCurrentFill) {
  image->SetFillAmount(0.8f);
  fill->SetFillableImageOverTime(0.5f, 0.2f);
  // (0.2 - 0.8) / 0.5 s = -1.2 per second, or 0.02 per frame, which sets the tolerance below.
  EXPECT_NEAR(fill->fillAmountPerSec(), -1.2f, 1e-5);
  RunToEnd();
  EXPECT_NEAR(image->fillAmount(), 0.2f, 0.021f);  // within one frame's change
}

TEST_F(FillableUIImageTest, StartingAtTheTargetLeavesTheFillThere) {
  image->SetFillAmount(0.9f);
  // The third argument is the start and replaces the 0.9; without it the animation starts from the
  // current fill.
  fill->SetFillableImageOverTime(1.0f, 0.4f, 0.4f);
  EXPECT_FLOAT_EQ(image->fillAmount(), 0.4f);
  RunToEnd();
  EXPECT_FLOAT_EQ(image->fillAmount(), 0.4f);
}

TEST_F(FillableUIImageTest, SettingTheFillDoesNotStopARunningAnimation) {
  fill->SetFillableImageOverTime(1.0f, 1.0f, 0.0f);
  engine().Step(30);
  fill->SetFillableImage(0.0f);
  engine().Step(6);
  // 0 + 6/60 s at 1 per second = 0.1.
  EXPECT_NEAR(image->fillAmount(), 0.1f, 1e-4);  // the old rate, from the new fill
}

TEST_F(FillableUIImageTest, ADurationOfZeroOrLessStartsNothing) {
  for (float duration : {0.0f, -1.0f}) {
    SCOPED_TRACE(duration);
    image->SetFillAmount(0.5f);
    fill->SetFillableImageOverTime(1.0f, 1.0f);
    engine().Step(3);
    fill->SetFillableImageOverTime(duration, 0.0f);  // also ends the running one
    float now = image->fillAmount();
    engine().Step(10);
    EXPECT_FLOAT_EQ(image->fillAmount(), now);
  }
}

TEST_F(FillableUIImageTest, AnimatesOnlyWhileActive) {
  fill->SetFillableImageOverTime(1.0f, 1.0f, 0.0f);
  engine().Step(6);
  fill->sceneObject()->SetActive(false);
  engine().Step(30);
  // Only the 6 frames before the deactivation count; the 30 inactive ones neither move the fill
  // nor use up the time.
  EXPECT_NEAR(image->fillAmount(), 0.1f, 1e-4);
  fill->sceneObject()->SetActive(true);
  RunToEnd();
  EXPECT_FLOAT_EQ(image->fillAmount(), 1.0f);
}

TEST_F(FillableUIImageTest, WithoutAnImageItSaysWhere) {
  ExpectError("needs an engine.Image");
  engine::CreateObject("Lonely")->AddComponent<FillableUIImage>();
  EXPECT_TRUE(Logged(engine::LogLevel::Error, "FillableUIImage on 'Lonely' needs an engine.Image on the same object"));
}

}  // namespace
