// The slider: a press puts the handle where the finger is, a drag follows
// it, the value stays in its range, and the text mode's steps move it.

#include <vector>

#include <gtest/gtest.h>

#include "engine/app/TextMode.h"
#include "engine/ui/Slider.h"
#include "tests/engine/UITestSupport.h"
#include "tests/support/EngineFixture.h"

namespace {

class SliderTest : public testsupport::EngineTest {
 protected:
  // A volume slider 0..100 across 100..600, with its fill and handle.
  void SetUp() override {
    EngineTest::SetUp();
    engine::SceneObject* root = uitest::MakeRect("UIRoot", nullptr, {0, 0, 720, 1280});
    engine::UIImage* track = uitest::MakeImage("volumeSlider", root, {100, 600, 500, 60});
    slider = track->sceneObject()->AddComponent<engine::Slider>();
    slider->maxValue = 100;
    slider->wholeNumbers = true;
    fill = uitest::MakeRect("fill", track->sceneObject(), {0, 0, 10, 10})->GetComponent<engine::RectTransform>();
    handle = uitest::MakeRect("handle", track->sceneObject(), {0, 0, 40, 40})->GetComponent<engine::RectTransform>();
    slider->fillRect = fill;
    slider->handleRect = handle;
    slider->onValueChanged.Subscribe([this](float v) { changes.push_back(v); });
    engine().Step();
  }
  engine::Slider* slider = nullptr;
  engine::RectTransform* fill = nullptr;
  engine::RectTransform* handle = nullptr;
  std::vector<float> changes;
};

TEST_F(SliderTest, APressPutsTheHandleUnderTheFingerAndADragFollowsIt) {
  uitest::Down({225, 630});  // a quarter of the way
  EXPECT_EQ(slider->value(), 25.0f);
  uitest::Move({400, 640});  // a drag, which the finger may take off the track
  uitest::Move({476, 700});
  EXPECT_EQ(slider->value(), 75.0f);
  uitest::Move({900, 600});  // past the end
  EXPECT_EQ(slider->value(), 100.0f);
  uitest::Up({900, 600});
  EXPECT_EQ(changes, (std::vector<float>{25, 60, 75, 100}));
  // Fill and handle show the value once laid out.
  engine().Step();
  EXPECT_FLOAT_EQ(fill->worldRect().width, 500.0f);
  uitest::Tap({100, 630});
  engine().Step();
  EXPECT_EQ(slider->value(), 0.0f);
  EXPECT_FLOAT_EQ(fill->worldRect().width, 0.0f);
  EXPECT_FLOAT_EQ(handle->worldRect().center().x, 100.0f);
}

// A handle that moves along a track inset by half its width stays inside
// the slider at either end, so a press on any part of it reaches the slider;
// the value follows the finger along the track, not the slider's whole width.
TEST_F(SliderTest, AHandleOnAnInsetTrackStaysInsideTheSliderAndTheValueFollowsTheTrack) {
  engine::RectTransform* track =
      uitest::MakeRect("track", slider->sceneObject(), {20, 10, 460, 40})->GetComponent<engine::RectTransform>();
  handle->sceneObject()->SetParent(track->sceneObject());
  slider->SetValue(100);
  engine().Step();
  EXPECT_FLOAT_EQ(handle->worldRect().center().x, 580.0f);
  EXPECT_LE(handle->worldRect().x + handle->worldRect().width, 600.0f) << "inside the slider";
  struct Press {
    float x;
    float value;
  };
  for (const Press& p : {Press{598, 100}, Press{350, 50}, Press{120, 0}, Press{102, 0}, Press{465, 75}}) {
    uitest::Tap({p.x, 630});
    EXPECT_EQ(slider->value(), p.value) << "a press at x " << p.x;
  }
}

TEST_F(SliderTest, ValuesStayInRangeAndWholeAndOnlyChangesAreAnnounced) {
  slider->SetValue(42.4f);
  slider->SetValue(42.0f);  // no change
  slider->SetValue(250.0f);
  slider->SetValue(-3.0f);
  EXPECT_EQ(changes, (std::vector<float>{42, 100, 0}));
  slider->SetValueWithoutNotify(80);
  EXPECT_EQ(slider->value(), 80.0f);
  EXPECT_FLOAT_EQ(slider->normalizedValue(), 0.8f);
  EXPECT_EQ(changes.size(), 3u);
  // Not interactable: fingers and steps change nothing.
  slider->interactable = false;
  uitest::Tap({120, 630});
  slider->Raise();
  EXPECT_EQ(slider->value(), 80.0f);
}

// The text mode offers a lower and a raise step for each visible slider,
// after the buttons.
TEST_F(SliderTest, TheTextModeOffersStepsDownAndUp) {
  slider->SetValueWithoutNotify(80);
  engine().Step();
  std::vector<engine::TextMode::Choice> choices = engine::TextMode::Choices();
  ASSERT_EQ(choices.size(), 2u);
  EXPECT_EQ(choices[0].label, "Lower volume");
  EXPECT_EQ(choices[1].label, "Raise volume");
  std::string screen = engine::TextMode::Describe();
  EXPECT_NE(screen.find("[1] Lower volume"), std::string::npos) << screen;
  engine::TextMode::Pages pages;
  engine::TextMode::Choose(engine(), choices[0], pages);
  EXPECT_EQ(slider->value(), 70.0f);
  for (int i = 0; i < 4; ++i) engine::TextMode::Choose(engine(), choices[1], pages);
  EXPECT_EQ(slider->value(), 100.0f);
  slider->step = 5;
  engine::TextMode::Choose(engine(), choices[0], pages);
  EXPECT_EQ(slider->value(), 95.0f);
  // Behind something in front, it is not offered.
  uitest::MakeImage("cover", world().FindRoot("UIRoot"), {0, 0, 720, 1280});
  engine().Step();
  EXPECT_TRUE(engine::TextMode::SliderChoices().empty());
}

}  // namespace
