#include <cmath>
#include <utility>

#include "engine/app/Engine.h"
#include "engine/core/Time.h"
#include "engine/ui/Animator.h"
#include "engine/ui/CanvasGroup.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

// The popup card's look: scales from 0.85 and fades in when shown, scales
// to 0.9 and fades out on "close", then hides.
constexpr const char* kPopup = R"({
  "name": "Popup",
  "components": [{"type": "engine.Animator", "fields": {"clips": [
    {"name": "open", "playOnEnable": true, "duration": 0.2, "ease": "OutCubic",
     "tracks": [{"property": "Scale", "from": 0.85, "to": 1}, {"property": "Alpha", "from": 0, "to": 1}]},
    {"name": "close", "trigger": "close", "duration": 0.15, "deactivateAtEnd": true,
     "tracks": [{"property": "Scale", "to": 0.9}, {"property": "Alpha", "to": 0},
                {"target": {"ref": "Card"}, "property": "Position", "to": [0, 40]}]}]}}],
  "children": [{"name": "Card"}]
})";

class AnimatorTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    AddFile("ui/Popup.template.json", kPopup);
    popup = engine().Instantiate("Popup");
    ASSERT_NE(popup, nullptr);
    animator = popup->GetComponent<Animator>();
    group = popup->GetComponent<CanvasGroup>();
    ASSERT_NE(group, nullptr);  // added for the alpha tracks
  }
  SceneObject* popup = nullptr;
  Animator* animator = nullptr;
  CanvasGroup* group = nullptr;
};

TEST_F(AnimatorTest, TheEntryClipRunsFromItsFirstPoseToItsLast) {
  // Already at the first pose before any frame is drawn.
  EXPECT_EQ(animator->currentClip(), "open");
  EXPECT_FLOAT_EQ(popup->localScale.x, 0.85f);
  EXPECT_FLOAT_EQ(group->alpha, 0.0f);
  engine().RunFor(0.1);
  EXPECT_GT(group->alpha, 0.5f);  // eased out: more than half way at half time
  EXPECT_LT(group->alpha, 1.0f);
  engine().RunFor(0.15);
  EXPECT_FALSE(animator->isPlaying());
  EXPECT_FLOAT_EQ(popup->localScale.x, 1.0f);
  EXPECT_FLOAT_EQ(group->alpha, 1.0f);
}

TEST_F(AnimatorTest, ACloseTriggerHidesAtTheEndAndTheNextShowStartsFromTheInitialPose) {
  engine().RunFor(0.3);
  EXPECT_TRUE(animator->SetTrigger("close"));
  engine().RunFor(0.05);
  EXPECT_TRUE(popup->activeSelf());
  engine().RunFor(0.15);
  EXPECT_FALSE(popup->activeSelf());
  EXPECT_FLOAT_EQ(popup->Find("Card")->localPosition.y, 40.0f);

  popup->SetActive(true);
  EXPECT_EQ(animator->currentClip(), "open");
  EXPECT_FLOAT_EQ(popup->localScale.x, 0.85f);
  EXPECT_FLOAT_EQ(popup->Find("Card")->localPosition.y, 0.0f);  // the initial pose, not where close left it
  EXPECT_FALSE(animator->SetTrigger("nothing"));
}

TEST_F(AnimatorTest, ShownAgainBeforeTheCloseEndsDropsThePendingHide) {
  engine().RunFor(0.3);
  animator->SetTrigger("close");
  engine().RunFor(0.05);
  popup->SetActive(true);  // already active: only the request tells
  engine().RunFor(0.5);
  EXPECT_TRUE(popup->activeSelf());
  EXPECT_FLOAT_EQ(group->alpha, 1.0f);
  EXPECT_FLOAT_EQ(popup->localScale.x, 1.0f);

  // Showing it while it is simply open changes nothing.
  popup->SetActive(true);
  engine().Step();
  EXPECT_FALSE(animator->isPlaying());
}

TEST_F(AnimatorTest, AHiddenAnimatorIgnoresTriggersAndEasingsEndWhereTheyShould) {
  popup->SetActive(false);
  EXPECT_FALSE(animator->SetTrigger("close"));
  for (Ease e : {Ease::Linear, Ease::InQuad, Ease::OutQuad, Ease::InOutQuad, Ease::InCubic, Ease::OutCubic,
                 Ease::InOutCubic, Ease::OutBack}) {
    EXPECT_FLOAT_EQ(Animator::Evaluate(e, 0), 0) << EnumName(e);
    EXPECT_NEAR(Animator::Evaluate(e, 1), 1, 1e-6) << EnumName(e);
  }
  EXPECT_GT(Animator::Evaluate(Ease::OutBack, 0.7f), 1.0f);  // overshoots on the way
}

TEST_F(AnimatorTest, ATrackWithoutAnEndValueIsALoadError) {
  AddFile("ui/Broken.template.json", R"({"name": "Broken", "components": [{"type": "engine.Animator",
      "fields": {"clips": [{"name": "x", "tracks": [{"property": "Scale", "from": 1}]}]}}]})");
  ExpectError("a track needs \"to\"");
  EXPECT_EQ(engine().Instantiate("Broken"), nullptr);
}

}  // namespace

// An idle engine asks for no frame till the next input: only a running
// clip, a routine or a timer a component set asks for one, a long timer in
// steps no longer than a frame may be.
TEST_F(AnimatorTest, OnlyAClipARoutineOrATimerAsksForAFrame) {
  engine().Step();
  EXPECT_EQ(engine().nextFrameIn(), 0);  // the entry clip is under way
  engine().RunFor(0.3);
  EXPECT_TRUE(std::isinf(engine().nextFrameIn()));

  int steps = 3;  // the first is taken at once
  animator->StartRoutine([&] { return --steps > 0; });
  engine().Step();
  EXPECT_EQ(engine().nextFrameIn(), 0);
  engine().Step();
  EXPECT_TRUE(std::isinf(engine().nextFrameIn()));

  for (double asked : {0.05, 2.0}) {
    bool started = false;  // asked from inside a frame, as a component's update would
    animator->StartRoutine([&, asked] {
      if (!std::exchange(started, true)) return true;
      Time::WakeAfter(asked);
      return false;
    });
    engine().Step();
    EXPECT_DOUBLE_EQ(engine().nextFrameIn(), std::min(asked, Engine::kLongestTimedRest)) << asked;
    engine().Step();
    EXPECT_TRUE(std::isinf(engine().nextFrameIn())) << "asked once, for one frame";
  }
}
