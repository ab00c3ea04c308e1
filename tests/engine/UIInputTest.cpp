#include <string>
#include <vector>

#include "engine/app/SceneCalls.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/PointerRouter.h"
#include "tests/engine/UITestSupport.h"
#include "tests/support/EngineFixture.h"

using namespace engine;
using uitest::Down;
using uitest::MakeButton;
using uitest::MakeImage;
using uitest::MakeRect;
using uitest::Move;
using uitest::Tap;
using uitest::Up;

namespace {

// Records every pointer event an object receives, as "Name:Kind".
struct Recorder {
  std::vector<std::string> events;
  void Watch(SceneObject* o, std::vector<EventTriggerType> kinds) {
    auto* trigger = o->GetComponent<EventTrigger>();
    if (!trigger) trigger = o->AddComponent<EventTrigger>();
    for (auto kind : kinds)
      trigger->AddListener(kind, [this, o, kind](const PointerEventData&) {
        events.push_back(o->name() + ":" + EnumName(kind));
      });
  }
  std::string Joined() const {
    std::string out;
    for (auto& e : events) out += (out.empty() ? "" : " ") + e;
    return out;
  }
};

class UIInputTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    root = world().CreateObject("Canvas");
  }
  SceneObject* root = nullptr;
};

TEST_F(UIInputTest, PressGoesToTheTopmostRaycastTargetUnderThePointer) {
  int back = 0, front = 0;
  MakeButton("Back", root, {100, 100, 300, 300})->onClick.AddListener([&] { ++back; });
  MakeButton("Front", root, {200, 200, 300, 300})->onClick.AddListener([&] { ++front; });
  engine().Step();

  Tap({250, 250});  // both overlap here; Front is later in sibling order
  EXPECT_EQ(front, 1);
  EXPECT_EQ(back, 0);
  Tap({150, 150});  // only Back
  EXPECT_EQ(back, 1);
  Tap({650, 650});  // nothing
  EXPECT_EQ(back + front, 2);
}

TEST_F(UIInputTest, ACoverThatIsNotAButtonStillTakesThePressAndALabelPassesItToItsButton) {
  int clicks = 0;
  Button* button = MakeButton("Ok", root, {100, 100, 300, 120}, "OK");
  button->onClick.AddListener([&] { ++clicks; });
  engine().Step();
  Tap({250, 160});  // on the label, which is not a raycast target
  EXPECT_EQ(clicks, 1);

  // A label that is a raycast target hands the press up to its button.
  button->sceneObject()->GetChild(0)->GetComponent<Text>()->raycastTarget = true;
  Tap({250, 160});
  EXPECT_EQ(clicks, 2);

  // A backdrop drawn above catches the press although it handles nothing.
  UIImage* backdrop = MakeImage("Backdrop", root, {0, 0, 720, 1280}, Color(0, 0, 0, 0.35f));
  engine().Step();
  Tap({250, 160});
  EXPECT_EQ(clicks, 2);

  // Not a raycast target, or in a group that lets the pointer through: it passes.
  backdrop->raycastTarget = false;
  Tap({250, 160});
  EXPECT_EQ(clicks, 3);
  backdrop->raycastTarget = true;
  backdrop->sceneObject()->AddComponent<CanvasGroup>()->blocksRaycasts = false;
  engine().Step();  // the pointer meets what the last frame showed
  Tap({250, 160});
  EXPECT_EQ(clicks, 4);
}

TEST_F(UIInputTest, PanelsOnAHigherLayerAreOnTopWhateverTheirSiblingOrder) {
  int low = 0, high = 0;
  SceneObject* popup = MakeRect("Popup", root, {0, 0, 720, 1280});
  popup->layer = 10;
  MakeButton("High", popup, {100, 100, 200, 200})->onClick.AddListener([&] { ++high; });
  SceneObject* office = MakeRect("Office", root, {0, 0, 720, 1280});  // later sibling, lower layer
  MakeButton("Low", office, {100, 100, 200, 200})->onClick.AddListener([&] { ++low; });
  engine().Step();
  Tap({150, 150});
  EXPECT_EQ(high, 1);
  EXPECT_EQ(low, 0);
}

TEST_F(UIInputTest, UpAndClickGoToThePressedElementAndExitWhenLeavingItWhileHeld) {
  Button* a = MakeButton("A", root, {0, 0, 200, 200});
  Button* b = MakeButton("B", root, {300, 0, 200, 200});
  int aClicks = 0, bClicks = 0;
  a->onClick.AddListener([&] { ++aClicks; });
  b->onClick.AddListener([&] { ++bClicks; });
  Recorder rec;
  rec.Watch(a->sceneObject(), {EventTriggerType::PointerDown, EventTriggerType::PointerUp,
                               EventTriggerType::PointerClick, EventTriggerType::PointerExit});
  rec.Watch(b->sceneObject(), {EventTriggerType::PointerDown, EventTriggerType::PointerUp});
  engine().Step();

  // Press A, slide to B, release on B: A gets exit and up, nobody clicks.
  Down({100, 100});
  EXPECT_TRUE(a->isPressed());
  Move({400, 100});
  EXPECT_FALSE(a->isPressed());
  Up({400, 100});
  EXPECT_EQ(rec.Joined(), "A:PointerDown A:PointerExit A:PointerUp");
  EXPECT_EQ(aClicks + bClicks, 0);

  // Leaving and coming back before the release still clicks.
  rec.events.clear();
  Down({100, 100});
  Move({400, 100});
  Move({100, 100});
  EXPECT_TRUE(a->isPressed());
  Up({100, 100});
  EXPECT_EQ(rec.Joined(), "A:PointerDown A:PointerExit A:PointerUp A:PointerClick");
  EXPECT_EQ(aClicks, 1);
}

TEST_F(UIInputTest, APressSelectsItsElementAndDeselectsTheOneBefore) {
  Button* a = MakeButton("A", root, {0, 0, 200, 200});
  Button* b = MakeButton("B", root, {300, 0, 200, 200});
  Recorder rec;
  for (Button* x : {a, b})
    rec.Watch(x->sceneObject(), {EventTriggerType::Select, EventTriggerType::Deselect, EventTriggerType::PointerDown});
  engine().Step();

  Tap({100, 100});
  EXPECT_EQ(uitest::UI().selected(), a->sceneObject());
  Tap({100, 100});  // already selected: no second select
  Tap({400, 100});
  EXPECT_EQ(uitest::UI().selected(), b->sceneObject());
  Tap({650, 900});  // empty space clears the selection
  EXPECT_EQ(uitest::UI().selected(), nullptr);
  EXPECT_EQ(rec.Joined(),
            "A:PointerDown A:Select A:PointerDown A:Deselect B:PointerDown B:Select B:Deselect");
}

TEST_F(UIInputTest, NonInteractableButtonsTakeThePressButDoNotClick) {
  int clicks = 0;
  Button* button = MakeButton("B", root, {0, 0, 200, 200});
  button->onClick.AddListener([&] { ++clicks; });
  Recorder rec;
  rec.Watch(button->sceneObject(), {EventTriggerType::PointerDown});
  button->interactable = false;
  engine().Step();
  Tap({100, 100});
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(rec.Joined(), "B:PointerDown");  // triggers still hear it
  EXPECT_FALSE(button->isPressed());

  // A group switched off makes everything below non-interactable.
  button->interactable = true;
  auto* group = root->AddComponent<CanvasGroup>();
  group->interactable = false;
  Tap({100, 100});
  EXPECT_EQ(clicks, 0);
  group->interactable = true;
  Tap({100, 100});
  EXPECT_EQ(clicks, 1);
}

TEST_F(UIInputTest, InactiveOrDestroyedElementsAreNotHit) {
  int clicks = 0;
  Button* under = MakeButton("Under", root, {0, 0, 200, 200});
  under->onClick.AddListener([&] { ++clicks; });
  Button* over = MakeButton("Over", root, {0, 0, 200, 200});
  engine().Step();
  over->sceneObject()->SetActive(false);
  Tap({100, 100});
  EXPECT_EQ(clicks, 1);
  over->sceneObject()->SetActive(true);
  engine().Step();
  engine::Destroy(over->sceneObject());
  Tap({100, 100});  // destroyed this frame: counts as none at once
  EXPECT_EQ(clicks, 2);
}

TEST_F(UIInputTest, PressStateColourFollowsThePointer) {
  Button* button = MakeButton("B", root, {0, 0, 200, 200});
  button->pressedColor = Color(1, 0, 0, 1);
  button->disabledColor = Color(0.5f, 0.5f, 0.5f, 1);
  auto* image = button->GetComponent<UIImage>();
  engine().Step();
  Down({100, 100});
  EXPECT_EQ(image->displayColor(), Color(1, 0, 0, 1));
  Up({100, 100});
  EXPECT_EQ(image->displayColor(), Color::White());
  button->interactable = false;
  engine().Step();
  EXPECT_EQ(image->displayColor(), Color(0.5f, 0.5f, 0.5f, 1));
}

}  // namespace
