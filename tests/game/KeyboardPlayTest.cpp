// Keyboard play on the shipped screens: the focus order of each panel (Tab
// goes round its controls in reading order, nothing behind it), each panel
// opened by Enter takes the focus and gives it back to its opener when
// Escape closes it, and a list is walked by the arrows.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/ui/KeyboardFocus.h"
#include "engine/ui/ScreenQuery.h"
#include "tests/game/PlayFixture.h"

namespace {

class KeyboardPlayTest : public playtest::PlayTest {
 protected:
  void Key(const std::string& name) {
    engine::InputEvent e;
    ASSERT_TRUE(engine::AutomationScript::KeyNamed(name, &e)) << name;
    engine().PushInput(e);
    engine().Step();
  }
  // What is focused, as a screen reader would call it.
  std::string Focused() {
    engine::SceneObject* o = engine::UIModule::Current().focus().focused();
    if (!o) return "(none)";
    auto* b = o->GetComponent<engine::Button>();
    return b ? engine::ScreenQuery::LabelOf(b) : o->name();
  }
  // One round of Tab from where the focus is: every control once, in order,
  // starting with the focused one.
  std::vector<std::string> Round() {
    std::vector<std::string> out{Focused()};
    for (int i = 0; i < 60; ++i) {
      Key("Tab");
      if (Focused() == out.front()) return out;
      out.push_back(Focused());
    }
    ADD_FAILURE() << "Tab never came round";
    return out;
  }
  // Tab until the control with that label has the focus, then Enter, and
  // the screen's animations played out.
  void Press(const std::string& label) {
    for (int i = 0; i < 60 && Focused() != label; ++i) Key("Tab");
    ASSERT_EQ(Focused(), label) << ScreenDump();
    Key("Enter");
    engine().RunFor(0.6);
  }
  void Back() {
    Key("Escape");
    engine().RunFor(0.6);
  }
};

using Labels = std::vector<std::string>;

// Each panel opened by Enter starts at its first control and goes round
// only its own (the heads-up menu beside the phone and the laptop comes
// last); Escape gives the focus back to the opener.
TEST_F(KeyboardPlayTest, EachPanelsFocusOrderAndTheFocusGivenBack) {
  Key("Tab");
  EXPECT_EQ(Round(), (Labels{"Records", "Start", "Today's game", "Credits", "Settings", "How to play", "Quit"}));
  for (const char* opener : {"Records", "Credits", "How to play"}) {
    SCOPED_TRACE(opener);
    Press(opener);
    EXPECT_EQ(Round(), (Labels{"Back"}));
    Back();
    EXPECT_EQ(Focused(), opener);
  }
  const Labels settings{"musicSlider", "effectsSlider", "Tips: on", "Reduced motion: off", "Close"};
  Press("Settings");
  EXPECT_EQ(Round(), settings);
  Back();
  EXPECT_EQ(Focused(), "Settings");

  Press("Start");
  EXPECT_EQ(Round(), (Labels{"OK"}));
  Press("OK");
  EXPECT_EQ(Round(), (Labels{"Menu", "Phone", "Laptop"}));
  Press("Menu");
  EXPECT_EQ(Round(), (Labels{"Resume", "Settings", "How to play", "Back to title"}));
  Press("Settings");
  EXPECT_EQ(Round(), settings);
  Back();
  EXPECT_EQ(Focused(), "Settings");
  Back();
  EXPECT_EQ(Focused(), "Menu");

  Press("Phone");
  EXPECT_EQ(Round(), (Labels{"Close", "Interview", "Find clients", "Menu"}));
  Back();
  EXPECT_EQ(Focused(), "Phone");
  Press("Laptop");
  Labels laptop = Round();
  ASSERT_GE(laptop.size(), 3u);
  EXPECT_EQ(laptop.front(), "Back");
  EXPECT_EQ(laptop.back(), "Menu");
  Back();
  EXPECT_EQ(Focused(), "Laptop");
}

// Down walks the laptop's list of clients, Enter opens one and Escape
// closes it with the focus back on that client.
TEST_F(KeyboardPlayTest, TheClientListByArrows) {
  Key("Tab");
  Press("Start");
  Press("OK");
  Press("Laptop");
  const std::vector<std::string> clients = LaptopClients();
  ASSERT_GE(clients.size(), 2u);
  Key("Tab");
  EXPECT_EQ(Focused(), clients[0]);
  Key("Down");
  EXPECT_EQ(Focused(), clients[1]);
  Key("Enter");
  engine().RunFor(0.6);
  EXPECT_TRUE(Shows("Arrange match")) << ScreenDump();
  Back();
  EXPECT_EQ(Focused(), clients[1]);
}

}  // namespace
