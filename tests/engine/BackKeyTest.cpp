#include "tests/engine/UITestSupport.h"
#include "tests/support/EngineFixture.h"

namespace {

class BackKeyTest : public testsupport::EngineTest {
 protected:
  void PressBack() { uitest::PressBack(); }
};

// The topmost reachable "back" button wins over a "close" one, and nothing
// covered by a backdrop is pressed.
TEST_F(BackKeyTest, PressesTheFrontmostBackOrCloseButton) {
  engine::SceneObject* root = uitest::MakeRect("UIRoot", nullptr, {0, 0, 720, 1280});
  std::vector<std::string> clicks;
  auto track = [&](engine::Button* b) { b->onClick.AddListener([&clicks, b] { clicks.push_back(b->sceneObject()->name()); }); };
  engine::SceneObject* office = uitest::MakeRect("Office", root, {0, 0, 720, 1280});
  track(uitest::MakeButton("backButton", office, {0, 0, 100, 100}));
  engine::SceneObject* popup = uitest::MakeRect("Popup", root, {0, 0, 720, 1280});
  uitest::MakeImage("backdrop", popup, {0, 0, 720, 1280});  // catches every press
  track(uitest::MakeButton("closeButton", popup, {300, 600, 100, 100}));
  track(uitest::MakeButton("okButton", popup, {300, 800, 100, 100}));
  engine().Step();

  PressBack();
  EXPECT_EQ(clicks, (std::vector<std::string>{"closeButton"}));
  popup->SetActive(false);
  engine().Step();
  PressBack();
  EXPECT_EQ(clicks, (std::vector<std::string>{"closeButton", "backButton"}));
  office->SetActive(false);
  engine().Step();
  PressBack();  // nothing to go back to
  EXPECT_EQ(clicks.size(), 2u);
}

}  // namespace
