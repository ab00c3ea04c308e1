#include "tests/engine/UITestSupport.h"
#include "tests/support/EngineFixture.h"

namespace {

class BackKeyTest : public testsupport::EngineTest {
 protected:
  void PressBack() { uitest::PressBack(); }
};

engine::Button* WithRole(engine::Button* button, engine::ButtonRole role) {
  button->role = role;
  return button;
}

// The topmost reachable Back button wins over a Close one, nothing covered
// by a backdrop is pressed, and a name means nothing: a "feedbackButton" or
// a "closeupButton" without a role is never the back key's.
TEST_F(BackKeyTest, PressesTheFrontmostBackOrCloseButtonByRole) {
  using Role = engine::ButtonRole;
  engine::SceneObject* root = uitest::MakeRect("UIRoot", nullptr, {0, 0, 720, 1280});
  std::vector<std::string> clicks;
  auto track = [&](engine::Button* b) { b->onClick.AddListener([&clicks, b] { clicks.push_back(b->sceneObject()->name()); }); };
  engine::SceneObject* office = uitest::MakeRect("Office", root, {0, 0, 720, 1280});
  track(WithRole(uitest::MakeButton("toTheList", office, {0, 0, 100, 100}), Role::Back));
  track(uitest::MakeButton("feedbackButton", office, {0, 200, 100, 100}));
  engine::SceneObject* popup = uitest::MakeRect("Popup", root, {0, 0, 720, 1280});
  uitest::MakeImage("backdrop", popup, {0, 0, 720, 1280});  // catches every press
  track(WithRole(uitest::MakeButton("dismiss", popup, {300, 600, 100, 100}), Role::Close));
  track(uitest::MakeButton("closeupButton", popup, {300, 800, 100, 100}));
  track(uitest::MakeButton("backButton", popup, {300, 1000, 100, 100}));
  engine().Step();

  EXPECT_TRUE(engine::UIModule::Current().BackActs());
  PressBack();
  EXPECT_EQ(clicks, (std::vector<std::string>{"dismiss"}));
  popup->SetActive(false);
  engine().Step();
  PressBack();
  EXPECT_EQ(clicks, (std::vector<std::string>{"dismiss", "toTheList"}));
  office->SetActive(false);
  engine().Step();
  EXPECT_FALSE(engine::UIModule::Current().BackActs());
  PressBack();  // nothing to go back to
  EXPECT_EQ(clicks.size(), 2u);
}

// With no button for it, a screen's answer takes the back key only while it
// says it would; the answer ends with its subscription.
TEST_F(BackKeyTest, AnAnswerTakesTheBackKeyOnlyWhileItSaysItWould) {
  auto& ui = engine::UIModule::Current();
  bool willing = false;
  int acted = 0;
  engine::Subscription answer = ui.AnswerBack({[&] { return willing; }, [&] { ++acted; }});
  engine().Step();
  EXPECT_FALSE(ui.BackActs());
  PressBack();
  EXPECT_EQ(acted, 0);
  willing = true;
  EXPECT_TRUE(ui.BackActs());
  PressBack();
  EXPECT_EQ(acted, 1);
  answer.Cancel();
  EXPECT_FALSE(ui.BackActs());
  PressBack();
  EXPECT_EQ(acted, 1);
}

}  // namespace
