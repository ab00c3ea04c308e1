/*
 * Checks a label that shifts while the button above it is held and returns on release.
 * Instantiating the template lets the component find the parent button and add its entries to that
 * button's trigger. Most tests then send events straight to the trigger and read the label's y
 * offset, while one goes through real pointer input. The rule behind them is that a press moves
 * the label at most once and a release undoes only a press that happened.
 */
#include <string>
#include <vector>

#include "engine/app/SceneCalls.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventTrigger.h"
#include "korvane/presentation/ParentUIButtonMoveEvent.h"
#include "tests/support/EngineFixture.h"

namespace {

using Korvane::UI::ParentUIButtonMoveEvent;
using Kind = engine::EventTriggerType;

// A 200x100 button in the middle of a screen whose label sinks 6 pixels
// while it is held; the button's trigger already has one entry of its own.
constexpr const char* kButton = R"({"name": "Screen", "children": [{"name": "Play", "components": [
    {"type": "engine.RectTransform", "fields": {"sizeDelta": [200, 100]}},
    {"type": "engine.Image"},
    {"type": "engine.Button"},
    {"type": "engine.EventTrigger", "fields": {"triggers": [{"eventID": "PointerEnter", "callback": []}]}}],
  "children": [{"name": "Label", "components": [
    {"type": "engine.RectTransform", "fields": {"stretch": true}},
    {"type": "engine.Text", "fields": {"text": "Play"}},
    {"type": "Korvane.UI.ParentUIButtonMoveEvent", "fields": {"onClickMove": [0, 6, 0]}}]}]}]})";

class ParentUIButtonMoveEventTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The file has to be there before Instantiate looks the template up by its name.
    AddFile("templates/Screen.template.json", kButton);
    engine::SceneObject* screen = engine::Instantiate("Screen");
    // Stops the setup here, as the lines below dereference the screen.
    ASSERT_NE(screen, nullptr);
    engine::SceneObject* play = screen->Find("Play");
    button = play->GetComponent<engine::Button>();
    trigger = play->GetComponent<engine::EventTrigger>();
    label = play->Find("Label");
    move = label->GetComponent<ParentUIButtonMoveEvent>();
  }
  // Skips layout and hit testing, so a test can send sequences that a real pointer would not
  // produce. The event data is left at its defaults.
  void Send(Kind kind) { trigger->OnPointerEvent(kind, engine::PointerEventData{}); }
  float Offset() const { return label->localPosition.y; }

  engine::Button* button = nullptr;
  engine::EventTrigger* trigger = nullptr;
  engine::SceneObject* label = nullptr;
  ParentUIButtonMoveEvent* move = nullptr;
};

TEST_F(ParentUIButtonMoveEventTest, HooksSixEntriesAfterTheTriggersOwn) {
  EXPECT_EQ(move->parentButton(), button);
  std::vector<Kind> kinds;
  // The template's own PointerEnter has to stay first: the component appends its entries and must
  // not replace the list.
  for (auto& entry : trigger->triggers) kinds.push_back(entry.eventID);
  EXPECT_EQ(kinds, (std::vector<Kind>{Kind::PointerEnter, Kind::PointerDown, Kind::PointerClick, Kind::PointerUp,
                                      Kind::PointerExit, Kind::Select, Kind::Deselect}));
}

// Down and Select both press; Up, Click, Exit and Deselect all release. One real click sends
// several of these, so a repeated press must keep the offset at 6 and not make it 12, and a
// repeated release must keep it at 0 and not make it -6.
TEST_F(ParentUIButtonMoveEventTest, PressAndReleaseArePairedWhateverEventsArrive) {
  struct Case {
    const char* name;
    std::vector<Kind> events;
    std::vector<float> offsets;  // after each event
  };
  const Case cases[] = {
      {"press and release on the button", {Kind::PointerDown, Kind::Select, Kind::PointerUp, Kind::PointerClick},
       {6, 6, 0, 0}},
      {"dragged off before release", {Kind::PointerDown, Kind::PointerExit, Kind::PointerUp}, {6, 0, 0}},
      {"selected, then deselected", {Kind::Select, Kind::Deselect, Kind::Deselect}, {6, 0, 0}},
      {"releases without a press", {Kind::PointerUp, Kind::PointerClick, Kind::PointerExit}, {0, 0, 0}},
      {"pressed twice", {Kind::PointerDown, Kind::Select, Kind::PointerDown, Kind::PointerUp}, {6, 6, 6, 0}},
      {"pressed again after release", {Kind::PointerDown, Kind::PointerUp, Kind::PointerDown, Kind::PointerExit},
       {6, 0, 6, 0}},
  };
  // The cases share one label, so each has to end at rest or the next one would start from a
  // shifted position.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<float> offsets;
    for (Kind kind : c.events) {
      Send(kind);
      offsets.push_back(Offset());
    }
    EXPECT_EQ(offsets, c.offsets);
    EXPECT_FALSE(move->pressed());
    EXPECT_EQ(label->localPosition, engine::Vector3());
  }
}

TEST_F(ParentUIButtonMoveEventTest, ANonInteractableButtonDoesNotPressButStillReleases) {
  button->interactable = false;
  Send(Kind::PointerDown);
  EXPECT_EQ(Offset(), 0);

  button->interactable = true;
  Send(Kind::PointerDown);
  // Interactability is asked for on the press only. If the release asked too, the label would stay
  // 6 pixels down.
  button->interactable = false;  // made non-interactable while held
  Send(Kind::PointerUp);
  EXPECT_EQ(Offset(), 0);
  EXPECT_FALSE(move->pressed());
}

TEST_F(ParentUIButtonMoveEventTest, DisablingAPressedElementMovesItBack) {
  Send(Kind::PointerDown);
  move->SetEnabled(false);
  EXPECT_EQ(Offset(), 0);
  // Enabling again must not bring the press back, and the late PointerUp must not move the label a
  // second time.
  move->SetEnabled(true);
  EXPECT_EQ(Offset(), 0);
  Send(Kind::PointerUp);
  EXPECT_EQ(Offset(), 0);
}

TEST_F(ParentUIButtonMoveEventTest, AnElementPressedWhileHiddenIsAtRestWhenShown) {
  label->SetActive(false);
  Send(Kind::PointerDown);  // the entries live on the button, which is still active
  // The press is recorded although the label is hidden; showing it clears the press. Its PointerUp
  // may have gone elsewhere, so waiting for a release could leave it sunk.
  EXPECT_TRUE(move->pressed());
  label->SetActive(true);
  EXPECT_FALSE(move->pressed());
  EXPECT_EQ(Offset(), 0);
}

TEST_F(ParentUIButtonMoveEventTest, RealPointerInputPressesAndDraggingOffReleases) {
  engine().Step();  // lay out, so the pointer can hit the button
  engine().PushInput({engine::InputEvent::Kind::PointerDown, {360, 640}});
  engine().Step();
  EXPECT_EQ(Offset(), 6);
  // 260 pixels from the press, more than the button's height of 100, so the pointer is off the
  // button and the label returns before the pointer is up.
  engine().PushInput({engine::InputEvent::Kind::PointerMove, {360, 900}});
  engine().Step();
  EXPECT_EQ(Offset(), 0);
  engine().PushInput({engine::InputEvent::Kind::PointerUp, {360, 900}});
  engine().Step();
  EXPECT_EQ(Offset(), 0);

  // Pressed again and released on the button, to show that the drag has left nothing behind.
  engine().PushInput({engine::InputEvent::Kind::PointerDown, {360, 640}});
  engine().Step();
  engine().PushInput({engine::InputEvent::Kind::PointerUp, {360, 640}});
  engine().Step();
  EXPECT_EQ(Offset(), 0);
  EXPECT_FALSE(move->pressed());
}

TEST_F(ParentUIButtonMoveEventTest, WithoutAButtonAboveItSaysWhere) {
  ExpectError("has no engine.Button");
  engine::SceneObject* loose = engine::CreateObject("Loose");
  loose->AddComponent<ParentUIButtonMoveEvent>();
  EXPECT_TRUE(Logged(engine::LogLevel::Error,
                     "ParentUIButtonMoveEvent on 'Loose' has no engine.Button on its object or above it, so it "
                     "never moves"));
}

}  // namespace
