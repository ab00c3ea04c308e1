// The pause menu over a running game and the settings panel, played through
// the screens on the shipped assets; the settings kept in settings.dat.

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "game/ui/Motion.h"
#include "korvane/presentation/AudioManager.h"
#include "korvane/presentation/SettingsManager.h"
#include "tests/engine/UITestSupport.h"
#include "tests/game/PlayFixture.h"

namespace {

namespace fs = std::filesystem;

class PauseAndSettingsTest : public playtest::PlayTest {
 protected:
  // The sliders' tracks, along which their values run from 0 to 100%.
  static constexpr const char* kMusicTrack = "UIRoot/SettingsUIPanel/card/musicSlider/track";
  static constexpr const char* kEffectsTrack = "UIRoot/SettingsUIPanel/card/effectsSlider/track";

  void PressBack() {
    uitest::PressBack();
    engine().Step();
  }
  // A tap at a point of an element, as fractions of its rectangle.
  void TapAt(const char* path, float fx, float fy) {
    engine::Rect r = engine::UIModule::Current().VisibleRectOf(engine::AutomationScript::FindPath(path));
    ASSERT_FALSE(r.empty()) << path << " is not shown\n" << ScreenDump();
    Tap({r.x + r.width * fx, r.y + r.height * fy});
  }
  bool Paused() const { return Shows("Paused"); }
  bool SettingsShown() const { return ShowsAnyUnder("UIRoot/SettingsUIPanel/"); }
  Korvane::Audio::AudioManager& Audio() const {
    return *Korvane::Toolbox::Instance()->FindManager<Korvane::Audio::AudioManager>();
  }
  Korvane::SettingsManager& Settings() const {
    return *Korvane::Toolbox::Instance()->FindManager<Korvane::SettingsManager>();
  }
  void StartAGame() {
    Click("Start");
    CloseCard();
  }
};

TEST_F(PauseAndSettingsTest, TheMenuButtonAndTheBackKeyInTheOfficePauseAndResume) {
  StartAGame();
  Click("Menu");
  ASSERT_TRUE(Paused()) << ScreenDump();
  EXPECT_TRUE(Shows("Resume") && Shows("Settings") && Shows("Back to title"));
  Click("Resume");
  EXPECT_FALSE(Paused());
  EXPECT_TRUE(ShowsAnyUnder("UIRoot/OfficeUIPanel/"));
  // The back key opens the menu in the office, and closes it again.
  PressBack();
  EXPECT_TRUE(Paused());
  PressBack();
  EXPECT_FALSE(Paused());
  // With the phone open the back key is the phone's, not the menu's.
  Click("Phone");
  PressBack();
  EXPECT_FALSE(Paused());
  EXPECT_FALSE(ShowsAnyUnder("UIRoot/PhoneUIPanel/"));
  // The back key on the title means nothing.
  Click("Menu");
  Click("Back to title");
  PressBack();
  EXPECT_FALSE(Paused());
}

TEST_F(PauseAndSettingsTest, BackToTitleKeepsTheGameForContinue) {
  StartAGame();
  ASSERT_NO_FATAL_FAILURE(Search());
  CloseCard();
  Click("Laptop");
  Click("Menu");
  Click("Back to title");
  EXPECT_FALSE(ShowsAnyUnder("UIRoot/LaptopUIPanel/"));
  EXPECT_FALSE(ShowsAnyUnder("UIRoot/InGameUIPanel/"));
  EXPECT_EQ(Music(), "bgm");
  Click("Continue");
  EXPECT_TRUE(ShowsAnyUnder("UIRoot/OfficeUIPanel/"));
  EXPECT_EQ(TextAt("UIRoot/InGameUIPanel/bar/dayText"), "day 2");
}

TEST_F(PauseAndSettingsTest, SettingsOpenFromThePauseMenuAndCloseBackToIt) {
  StartAGame();
  Click("Menu");
  Click("Settings");
  ASSERT_TRUE(SettingsShown()) << ScreenDump();
  // The back key closes the settings first, then the menu.
  PressBack();
  EXPECT_FALSE(SettingsShown());
  EXPECT_TRUE(Paused());
  Click("Settings");
  Click("Close");
  EXPECT_FALSE(SettingsShown());
  EXPECT_TRUE(Paused());
}

// The sliders apply at once, show whole percentages, and the settings hold
// at the next start.
TEST_F(PauseAndSettingsTest, VolumesApplyWhileDraggingAndHoldAtTheNextStart) {
  EXPECT_FLOAT_EQ(Audio().musicVolume, 0.8f);
  EXPECT_FLOAT_EQ(Audio().effectsVolume, 1.0f);
  Click("Settings");
  EXPECT_EQ(TextAt("UIRoot/SettingsUIPanel/card/musicRow/musicValueText"), "80%");
  EXPECT_EQ(TextAt("UIRoot/SettingsUIPanel/card/effectsRow/effectsValueText"), "100%");
  TapAt(kMusicTrack, 0.25f, 0.5f);
  EXPECT_EQ(TextAt("UIRoot/SettingsUIPanel/card/musicRow/musicValueText"), "25%");
  EXPECT_FLOAT_EQ(Audio().musicVolume, 0.25f);
  EXPECT_FLOAT_EQ(Audio().bgmAudioSource->outputVolume(), 0.25f);

  // A drag: every step is heard as it goes.
  engine::Rect r = engine::UIModule::Current().VisibleRectOf(engine::AutomationScript::FindPath(kEffectsTrack));
  engine::InputEvent e;
  e.kind = engine::InputEvent::Kind::PointerDown;
  e.position = {r.x + r.width * 0.99f, r.y + r.height / 2};
  engine().PushInput(e);
  engine().Step();
  e.kind = engine::InputEvent::Kind::PointerMove;
  for (float f : {0.9f, 0.7f, 0.5f}) {
    e.position.x = r.x + r.width * f;
    engine().PushInput(e);
    engine().Step();
    EXPECT_NEAR(Audio().effectsVolume, f, 0.006f);
  }
  e.kind = engine::InputEvent::Kind::PointerUp;
  engine().PushInput(e);
  engine().Step();
  engine().Step();
  EXPECT_EQ(TextAt("UIRoot/SettingsUIPanel/card/effectsRow/effectsValueText"), "50%");
  Click("Close");
  EXPECT_TRUE(fs::exists(fs::path(dataDir()) / "settings.dat"));

  Relaunch();
  EXPECT_FLOAT_EQ(Audio().musicVolume, 0.25f);
  EXPECT_FLOAT_EQ(Audio().effectsVolume, 0.5f);
  EXPECT_TRUE(Settings().settings().showTips);
  Click("Settings");
  EXPECT_EQ(TextAt("UIRoot/SettingsUIPanel/card/musicRow/musicValueText"), "25%");
  EXPECT_EQ(TextAt("UIRoot/SettingsUIPanel/card/effectsRow/effectsValueText"), "50%");

  // The tips switch is kept beside the volumes.
  Settings().SetShowTips(false);
  Settings().Save();
  Relaunch();
  EXPECT_FALSE(Settings().settings().showTips);
  EXPECT_FLOAT_EQ(Audio().musicVolume, 0.25f);
}

// Reduced motion applies as it is tapped (the effects play their fades) and
// holds at the next start.
TEST_F(PauseAndSettingsTest, ReducedMotionAppliesAtOnceAndHoldsAtTheNextStart) {
  constexpr const char* kMotion = "UIRoot/SettingsUIPanel/card/reducedMotionSwitch/label";
  Click("Settings");
  EXPECT_EQ(TextAt(kMotion), "Reduced motion: off");
  EXPECT_FALSE(Motion::Reduced());
  Click("Reduced motion: off");
  EXPECT_EQ(TextAt(kMotion), "Reduced motion: on");
  EXPECT_TRUE(Motion::Reduced());
  Click("Close");

  Relaunch();
  EXPECT_TRUE(Motion::Reduced());
  Click("Settings");
  Click("Reduced motion: on");
  EXPECT_FALSE(Motion::Reduced());
}

// A settings file of the first version, before text size and reduced
// motion, keeps what it has and gives those their defaults; a text size
// that is none of the three is refused, naming it.
TEST(SettingsDataTest, AFirstVersionFileLoadsAndAnUnknownTextSizeIsNamed) {
  using Korvane::SettingsData;
  const SettingsData old = SettingsData::FromPayload({{"musicVolume", 30}, {"effectsVolume", 40}, {"showTips", false}}, 1);
  EXPECT_EQ(old.musicVolume, 30);
  EXPECT_FALSE(old.showTips);
  EXPECT_EQ(old.textSize, SettingsData::TextSize::Normal);
  EXPECT_FALSE(old.reducedMotion);
  nlohmann::json payload = SettingsData{}.ToPayload();
  payload["textSize"] = 3;
  try {
    SettingsData::FromPayload(payload);
    ADD_FAILURE() << "a text size of 3 was taken";
  } catch (const std::exception& e) {
    EXPECT_NE(std::string(e.what()).find("textSize"), std::string::npos) << e.what();
  }
}

// Going to the background or ending keeps settings changed but not yet saved.
TEST_F(PauseAndSettingsTest, SettingsAreSavedWhenTheProgramGoesToTheBackgroundOrEnds) {
  Click("Settings");
  TapAt(kMusicTrack, 0.5f, 0.5f);
  EXPECT_FALSE(fs::exists(fs::path(dataDir()) / "settings.dat"));
  engine().Suspend();
  Relaunch();
  EXPECT_FLOAT_EQ(Audio().musicVolume, 0.5f);
  Click("Settings");
  TapAt(kMusicTrack, 0.3f, 0.5f);
  engine().NotifyQuit();
  Relaunch();
  EXPECT_FLOAT_EQ(Audio().musicVolume, 0.3f);
}

TEST_F(PauseAndSettingsTest, ADamagedSettingsFileGivesTheDefaultsWithOneError) {
  StopEngine();
  std::ofstream(fs::path(dataDir()) / "settings.dat", std::ios::binary) << "not a profile file";
  ExpectError("settings.dat");
  Relaunch();
  EXPECT_EQ(LogTexts(engine::LogLevel::Error).size(), 1u);
  EXPECT_FLOAT_EQ(Audio().musicVolume, 0.8f);
  EXPECT_FLOAT_EQ(Audio().effectsVolume, 1.0f);
  EXPECT_TRUE(Settings().settings().showTips);
  EXPECT_FALSE(fs::exists(fs::path(dataDir()) / "settings.dat"));
}

}  // namespace
