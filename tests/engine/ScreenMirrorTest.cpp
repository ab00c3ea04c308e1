// The screen as a screen reader gets it: texts and controls in one reading
// order, nothing from behind the screen in front, a button named by its
// label and what else it shows, a slider as its two steps, headings by
// size; pressing and focusing from the mirror act as keyboard play does.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Json.h"
#include "engine/ui/KeyboardFocus.h"
#include "engine/ui/ScreenMirror.h"
#include "engine/ui/Slider.h"
#include "tests/engine/UITestSupport.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

class ScreenMirrorTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    root = uitest::MakeRect("UIRoot", nullptr, {0, 0, 720, 1280});
    uitest::AddLabel(uitest::MakeRect("title", root, {100, 40, 500, 80}), "Settings", 56);
    Button* music = uitest::MakeButton("tips", root, {100, 200, 500, 100}, "Tips");
    uitest::AddLabel(uitest::MakeRect("state", music->sceneObject(), {300, 0, 200, 100}), "on");
    music->onClick.AddListener([this] { ++clicks; });
    uitest::AddLabel(uitest::MakeRect("note", root, {100, 400, 500, 60}), "Sound");
    slider = uitest::MakeImage("musicSlider", root, {100, 500, 500, 60})->sceneObject()->AddComponent<Slider>();
    slider->maxValue = 10;
    slider->step = 1;
    SceneObject* behind = uitest::MakeRect("behind", nullptr, {0, 0, 720, 1280});
    behind->layer = -1;  // drawn first, so the sheet below covers it
    hidden = uitest::MakeButton("hidden", behind, {100, 900, 500, 100}, "Hidden")->sceneObject();
    uitest::MakeImage("sheet", root, {0, 800, 720, 480});
    engine().Step();
  }
  // Each item as one line: "h:TEXT", "p:TEXT" or "b:NAME".
  static std::vector<std::string> Items(const Json& described) {
    std::vector<std::string> out;
    for (const Json& item : described["items"]) {
      if (item.contains("id")) out.push_back("b:" + item["name"].get<std::string>());
      else out.push_back((item["heading"].get<bool>() ? "h:" : "p:") + item["text"].get<std::string>());
    }
    return out;
  }
  SceneObject* root = nullptr;
  Slider* slider = nullptr;
  SceneObject* hidden = nullptr;
  int clicks = 0;
};

TEST_F(ScreenMirrorTest, TextsAndControlsInOneReadingOrder) {
  Json described = Json::parse(ScreenMirror::Describe());
  EXPECT_EQ(Items(described),
            (std::vector<std::string>{"h:Settings", "b:Tips (on)", "p:Sound", "b:Lower music", "b:Raise music"}));
  EXPECT_EQ(described["focused"], 0);
}

TEST_F(ScreenMirrorTest, PressingAndFocusingActAsKeyboardPlay) {
  Json described = Json::parse(ScreenMirror::Describe());
  const int tips = described["items"][1]["id"], music = described["items"][3]["id"];
  EXPECT_TRUE(ScreenMirror::Press(tips, 0));
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(ScreenMirror::Press(music, 1));
  EXPECT_TRUE(ScreenMirror::Press(music, 1));
  EXPECT_TRUE(ScreenMirror::Press(music, -1));
  EXPECT_EQ(slider->value(), 1.0f);
  engine().Step();
  EXPECT_EQ(Json::parse(ScreenMirror::Describe())["focused"], music) << "the game's focus is where the reader pressed";

  EXPECT_TRUE(ScreenMirror::Focus(tips));
  EXPECT_EQ(uitest::UI().focus().focused()->name(), "tips");
  // What is out of reach cannot be pressed or focused from the mirror.
  EXPECT_FALSE(ScreenMirror::Press(hidden->GetInstanceID(), 0));
  EXPECT_FALSE(ScreenMirror::Focus(hidden->GetInstanceID()));
  EXPECT_FALSE(ScreenMirror::Press(999999, 0));
}

}  // namespace
