// The back key in the shipped game: every back or close button of the
// templates carries its role, and Escape walks back through the screens.

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/game/PlayFixture.h"

namespace {

namespace fs = std::filesystem;

// Named like a back or close button ("backButton", "settingsCloseButton",
// "backToTitle"): the role it should carry, or "" for any other name.
std::string RoleForName(std::string name) {
  // The cast comes first because tolower on a negative char is undefined. With the name lowered,
  // "settingsCloseButton" and "settingsclosebutton" match alike.
  for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
  auto endsWith = [&](const std::string& tail) {
    // The length is tested first because the subtraction would wrap around for a name shorter than
    // the tail.
    return name.size() >= tail.size() && name.compare(name.size() - tail.size(), tail.size(), tail) == 0;
  };
  if (endsWith("backbutton") || name.rfind("backto", 0) == 0) return "Back";
  if (endsWith("closebutton")) return "Close";
  return "";
}

// Walks one object and then its children, adding to the shared count each button whose name calls
// for a role. The path grows with each level, so a failure tells where in the template the button
// sits.
void CheckRoles(const nlohmann::json& object, const std::string& where, int* buttons) {
  const std::string name = object.value("name", object.value("template", std::string("?")));
  const std::string path = where + "/" + name;
  for (const auto& component : object.value("components", nlohmann::json::array())) {
    if (component.value("type", "") != "engine.Button") continue;
    const std::string expected = RoleForName(name);
    // A button without fields or without a role reads as "None", so it fails the comparison below
    // instead of throwing.
    const std::string role = component.value("fields", nlohmann::json::object()).value("role", "None");
    if (!expected.empty()) {
      EXPECT_EQ(role, expected) << path << ": a back or close button needs \"role\": \"" << expected << "\"";
      ++*buttons;
    }
  }
  for (const auto& child : object.value("children", nlohmann::json::array())) CheckRoles(child, path, buttons);
}

TEST(BackKeyRoles, EveryBackAndCloseButtonOfTheTemplatesHasItsRole) {
  int buttons = 0;
  const char* assets = std::getenv("MM_TEST_ASSETS");
  for (const auto& entry : fs::directory_iterator(fs::path(assets ? assets : "assets") / "templates")) {
    std::ifstream in(entry.path());
    // With exceptions turned off, bad JSON comes back as a discarded value, which the next line
    // reports with its file.
    nlohmann::json object = nlohmann::json::parse(in, nullptr, false);
    ASSERT_FALSE(object.is_discarded()) << entry.path();
    CheckRoles(object, entry.path().filename().string(), &buttons);
  }
  // Without this floor the test would also pass when no button name matched at all.
  EXPECT_GE(buttons, 6) << "the laptop, phone, card, end and credits screens have back or close buttons";
}

class BackKeyPlayTest : public playtest::PlayTest {
 protected:
  // The input is only queued by PushInput; the engine has to step before a test looks at the
  // screen.
  void PressBack() {
    engine::InputEvent e;
    e.kind = engine::InputEvent::Kind::Key;
    e.key = engine::InputEvent::KeyCode::Back;
    engine().PushInput(e);
    engine().Step(3);
  }
};

// Each screen is first asserted to be showing, so its absence after the key press means that the
// press closed it.
TEST_F(BackKeyPlayTest, EscapeClosesTheLaptopAndThePhone) {
  Click("Start");
  CloseCard();
  Click("Laptop");
  ASSERT_TRUE(ShowsAnyUnder(kClientCards)) << ScreenDump();
  PressBack();
  EXPECT_FALSE(ShowsAnyUnder("UIRoot/LaptopUIPanel/")) << ScreenDump();
  Click("Phone");
  ASSERT_TRUE(ShowsAnyUnder("UIRoot/PhoneUIPanel/")) << ScreenDump();
  PressBack();
  EXPECT_FALSE(ShowsAnyUnder("UIRoot/PhoneUIPanel/")) << ScreenDump();
  EXPECT_TRUE(Shows("Laptop"));
}

// Whether back means anything decides whether the browser's back gesture
// stays in the game: nothing on the title, something on each screen of a
// game (the office answers it with the pause menu).
TEST_F(BackKeyPlayTest, BackActsEverywhereButOnTheTitle) {
  auto& ui = engine::UIModule::Current();
  EXPECT_FALSE(ui.BackActs()) << ScreenDump();
  Click("Credits");
  EXPECT_TRUE(ui.BackActs()) << ScreenDump();
  PressBack();
  ASSERT_TRUE(Shows("Start")) << ScreenDump();
  EXPECT_FALSE(ui.BackActs());
  Click("Start");
  CloseCard();
  EXPECT_TRUE(ui.BackActs()) << ScreenDump();
  PressBack();
  EXPECT_TRUE(Shows("Back to title")) << ScreenDump();
  Click("Back to title");
  EXPECT_FALSE(ui.BackActs()) << ScreenDump();
}

}  // namespace
