// Keyboard play: Tab and Shift+Tab go round what a finger could reach in
// reading order, the arrows walk a list (scrolled to keep the focus in
// view) and step a slider, Enter and Space press, the ring shows only
// after a focus key, and a panel that opens over the focus takes it and
// gives it back when it closes. Scripts press keys by name.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/app/AutomationScript.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/KeyboardFocus.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "tests/engine/UITestSupport.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

class KeyboardFocusTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    root = uitest::MakeRect("UIRoot", nullptr, {0, 0, 720, 1280});
  }
  Button* Tracked(Button* b) {
    b->onClick.AddListener([this, b] { clicks.push_back(b->sceneObject()->name()); });
    return b;
  }
  void Key(const std::string& name) {
    InputEvent e;
    ASSERT_TRUE(AutomationScript::KeyNamed(name, &e)) << name;
    engine().PushInput(e);
    engine().Step();
  }
  std::string Focused() {
    SceneObject* o = uitest::UI().focus().focused();
    return o ? o->name() : "(none)";
  }
  // The names focused by one key each.
  std::vector<std::string> Walk(const std::string& key, int times) {
    std::vector<std::string> out;
    for (int i = 0; i < times; ++i) {
      Key(key);
      out.push_back(Focused());
    }
    return out;
  }
  // A vertical list of `rows` buttons of 100 px in a 300 px viewport.
  ScrollRect* MakeList(Rect viewport, int rows) {
    const uitest::ScrollList made = uitest::MakeScrollList("list", root, viewport);
    for (int i = 0; i < rows; ++i)
      Tracked(uitest::MakeButton("row" + std::to_string(i), made.content, {0, 0, 0, 100}));
    return made.list;
  }
  SceneObject* root = nullptr;
  std::vector<std::string> clicks;
};

TEST_F(KeyboardFocusTest, TabGoesRoundInReadingOrderSkippingWhatIsCoveredOrOff) {
  // Made out of reading order: the order is where they are, not when made.
  Tracked(uitest::MakeButton("bottom", root, {100, 900, 200, 100}));
  Tracked(uitest::MakeButton("topRight", root, {400, 100, 200, 100}));
  Tracked(uitest::MakeButton("topLeft", root, {100, 104, 200, 100}));  // a few pixels lower, same row
  Tracked(uitest::MakeButton("off", root, {100, 500, 200, 100}))->interactable = false;
  Tracked(uitest::MakeButton("covered", root, {100, 700, 200, 100}));
  uitest::MakeImage("sheet", root, {0, 650, 720, 200});  // catches the presses over "covered"
  engine().Step();

  EXPECT_EQ(Walk("Tab", 4), (std::vector<std::string>{"topLeft", "topRight", "bottom", "topLeft"}));
  EXPECT_EQ(Walk("Shift+Tab", 2), (std::vector<std::string>{"bottom", "topRight"}));
  // Outside a list the arrows move as Tab does, without going round.
  EXPECT_EQ(Walk("Up", 2), (std::vector<std::string>{"topLeft", "topLeft"}));
  EXPECT_EQ(Walk("Right", 1), (std::vector<std::string>{"topRight"}));
}

TEST_F(KeyboardFocusTest, EnterAndSpacePressTheFocusedButtonAsAFingerWould) {
  Tracked(uitest::MakeButton("first", root, {100, 100, 200, 100}));
  Tracked(uitest::MakeButton("second", root, {100, 300, 200, 100}));
  std::vector<Vector2> taps;
  uitest::UI().onPointerDown.Subscribe([&taps](Vector2 at) { taps.push_back(at); });
  engine().Step();

  Key("Enter");  // nothing focused yet: the focus comes to the first
  EXPECT_TRUE(clicks.empty());
  EXPECT_EQ(Focused(), "first");
  Key("Enter");
  Key("Tab");
  Key("Space");
  EXPECT_EQ(clicks, (std::vector<std::string>{"first", "second"}));
  // Heard as taps at the buttons' middles, as a coach mark hears any tap.
  EXPECT_EQ(taps, (std::vector<Vector2>{{200, 150}, {200, 350}}));
}

TEST_F(KeyboardFocusTest, TheRingShowsAfterAFocusKeyAndGoesWithThePointer) {
  Tracked(uitest::MakeButton("only", root, {100, 100, 200, 100}));
  engine().Step();
  const size_t plain = uitest::Frame().vertices.size(), elements = uitest::Frame().elements.size();
  EXPECT_FALSE(uitest::UI().focus().shown());

  Key("Tab");
  EXPECT_TRUE(uitest::UI().focus().shown());
  EXPECT_GT(uitest::Frame().vertices.size(), plain);
  // The ring is no element: nothing it is drawn over counts as covered.
  EXPECT_EQ(uitest::Frame().elements.size(), elements);

  uitest::Tap({600, 1200});
  EXPECT_FALSE(uitest::UI().focus().shown());
  EXPECT_EQ(uitest::Frame().vertices.size(), plain);
  // The first Tab after the pointer shows where the focus is.
  Key("Tab");
  EXPECT_EQ(Focused(), "only");
  EXPECT_TRUE(uitest::UI().focus().shown());
}

TEST_F(KeyboardFocusTest, ArrowsWalkAListKeepingTheFocusInViewAndEnterPressesAnItemScrolledAway) {
  Tracked(uitest::MakeButton("above", root, {100, 50, 200, 100}));
  ScrollRect* list = MakeList({100, 200, 500, 300}, 6);
  Tracked(uitest::MakeButton("below", root, {100, 900, 200, 100}));
  engine().Step();

  EXPECT_EQ(Walk("Tab", 2), (std::vector<std::string>{"above", "row0"}));
  EXPECT_EQ(Walk("Down", 5), (std::vector<std::string>{"row1", "row2", "row3", "row4", "row5"}));
  Key("Down");  // stops at the end of the list
  EXPECT_EQ(Focused(), "row5");
  Rect view = uitest::UI().VisibleRectOf(list->sceneObject());
  Rect row = uitest::UI().VisibleRectOf(uitest::UI().focus().focused());
  EXPECT_EQ(row.height, 100) << "the focused row is whole in view";
  EXPECT_GE(row.y, view.y);
  EXPECT_LE(row.yMax(), view.yMax());
  Key("Tab");  // out of the list, past its other items
  EXPECT_EQ(Focused(), "below");

  // Back to the first row, then the list scrolled away by the wheel: Enter
  // brings it in and presses it.
  Walk("Shift+Tab", 1);
  Walk("Up", 5);
  EXPECT_EQ(Focused(), "row0");
  list->SetScrollPosition({0, 300});
  engine().Step();
  Key("Enter");
  EXPECT_EQ(clicks, (std::vector<std::string>{"row0"}));
}

TEST_F(KeyboardFocusTest, APanelThatOpensTakesTheFocusAndGivesItBackWhenItCloses) {
  Tracked(uitest::MakeButton("menu", root, {100, 100, 200, 100}));
  Button* open = Tracked(uitest::MakeButton("openCard", root, {100, 300, 200, 100}));
  SceneObject* card = uitest::MakeRect("card", root, {0, 0, 720, 1280});
  uitest::MakeImage("backdrop", card, {0, 0, 720, 1280});
  Tracked(uitest::MakeButton("cardClose", card, {500, 200, 100, 100}));
  Tracked(uitest::MakeButton("cardOk", card, {200, 800, 300, 100}));
  card->SetActive(false);
  open->onClick.AddListener([card] { card->SetActive(true); });
  engine().Step();

  Walk("Tab", 2);
  EXPECT_EQ(Focused(), "openCard");
  Key("Enter");
  engine().Step();
  EXPECT_EQ(Focused(), "cardClose") << "the card's first control in reading order";
  EXPECT_EQ(Walk("Tab", 2), (std::vector<std::string>{"cardOk", "cardClose"})) << "only the card is in reach";
  card->SetActive(false);
  engine().Step();
  EXPECT_EQ(Focused(), "openCard");
}

TEST_F(KeyboardFocusTest, LeftAndRightStepAFocusedSlider) {
  Tracked(uitest::MakeButton("above", root, {100, 100, 200, 100}));
  auto* slider = uitest::MakeImage("volumeSlider", root, {100, 400, 500, 60})->sceneObject()->AddComponent<Slider>();
  slider->maxValue = 100;
  slider->step = 10;
  slider->SetValue(50);
  Tracked(uitest::MakeButton("below", root, {100, 900, 200, 100}));
  engine().Step();

  EXPECT_EQ(Walk("Tab", 3), (std::vector<std::string>{"above", "volumeSlider", "below"}));
  Walk("Shift+Tab", 1);
  Key("Right");
  Key("Right");
  Key("Left");
  EXPECT_EQ(slider->value(), 60.0f);
  EXPECT_EQ(Focused(), "volumeSlider");
}

TEST_F(KeyboardFocusTest, ScriptsPressKeysByName) {
  Tracked(uitest::MakeButton("first", root, {100, 100, 200, 100}));
  Tracked(uitest::MakeButton("second", root, {100, 300, 200, 100}));
  AutomationScript script;
  std::string error;
  ASSERT_TRUE(script.Parse("key Tab\nkey Tab\nkey Space\nkey Shift+Tab\nkey Enter\n", "keys.script", &error)) << error;
  ASSERT_TRUE(script.Run(engine(), [](std::string_view) {}, &error)) << error;
  EXPECT_EQ(clicks, (std::vector<std::string>{"second", "first"}));

  EXPECT_FALSE(script.Parse("key Tba\n", "keys.script", &error));
  EXPECT_NE(error.find("keys.script:1: key needs a key's name"), std::string::npos) << error;
}

}  // namespace
