// The coach marks of a profile's first game, played through the screens on
// the shipped assets: one at a time, dismissed by any tap without taking it,
// shown in the first game only, and back after the settings' switch.

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "korvane/presentation/SettingsManager.h"
#include "tests/engine/UITestSupport.h"
#include "tests/game/PlayFixture.h"

namespace {

constexpr const char* kPhoneTip = "Interview clients on the phone to learn about them.";
constexpr const char* kLaptopTip = "Match two clients on the laptop.";
constexpr const char* kPatienceTip = "This bar is a client's patience: see to them before it runs out.";

class FirstGameTipsTest : public playtest::PlayTest {
 protected:
  Korvane::SettingsManager& Settings() const {
    return *Korvane::Toolbox::Instance()->FindManager<Korvane::SettingsManager>();
  }
  // A new game from the title, its briefing closed, and time for a tip to come.
  void StartAGame() {
    Click("Start");
    // Over a game in progress, the new game is confirmed first.
    if (Shows("Start a new game? The game in progress will be lost.")) Click("confirmStartButton");
    CloseCard();
    Settle();
  }
  void Settle() { engine().RunFor(0.5); }
  // The tip on screen now ("" for none).
  std::string TipShown() const { return TextAt("UIRoot/TipsUIPanel/tip/surface/tipText"); }
  void BackToTitle() {
    Click("Menu");
    Click("Back to title");
  }
};

TEST_F(FirstGameTipsTest, TheFirstGameShowsEachTipOnceAndTheSecondNone) {
  StartAGame();
  EXPECT_EQ(TipShown(), kPhoneTip) << ScreenDump();
  // While the tips are under way, the settings say they are on.
  EXPECT_TRUE(Settings().settings().showTips);

  // A tap beside the phone dismisses it, and the laptop's tip follows.
  Tap({360, 40});
  Settle();
  EXPECT_EQ(TipShown(), kLaptopTip) << ScreenDump();

  // A tap on the laptop opens it, and the list's first meter gets its tip.
  Click("Laptop");
  Settle();
  EXPECT_TRUE(ShowsAnyUnder(kClientCards)) << ScreenDump();
  EXPECT_EQ(TipShown(), kPatienceTip) << ScreenDump();
  EXPECT_TRUE(Settings().settings().showTips);
  Tap({360, 40});
  Settle();
  EXPECT_EQ(TipShown(), "");
  // The last one dismissed: the profile remembers it at once.
  EXPECT_FALSE(Settings().settings().showTips);
  Click("Back");
  Settle();
  EXPECT_EQ(TipShown(), "") << ScreenDump();

  // The next game, in this run or after a restart, shows none.
  BackToTitle();
  StartAGame();
  EXPECT_EQ(TipShown(), "") << ScreenDump();
  Relaunch();
  EXPECT_FALSE(Settings().settings().showTips);
  StartAGame();
  EXPECT_EQ(TipShown(), "") << ScreenDump();
}

TEST_F(FirstGameTipsTest, ATapOnThePhoneOpensItAndDismissesItsTip) {
  StartAGame();
  ASSERT_EQ(TipShown(), kPhoneTip) << ScreenDump();
  Click("Phone");
  EXPECT_TRUE(ShowsAnyUnder("UIRoot/PhoneUIPanel/")) << ScreenDump();
  EXPECT_EQ(TipShown(), "");
  // The laptop's tip waits until the office is in front again.
  Settle();
  EXPECT_EQ(TipShown(), "") << ScreenDump();
  // Put down with the back key.
  uitest::PressBack();
  engine().Step();
  Settle();
  EXPECT_FALSE(ShowsAnyUnder("UIRoot/PhoneUIPanel/")) << ScreenDump();
  EXPECT_EQ(TipShown(), kLaptopTip) << ScreenDump();
}

// The settings' switch reads "on" while the first game's tips are under way,
// and "off" once they are over, however they end.
TEST_F(FirstGameTipsTest, TheSwitchSaysOnUntilTheTipsAreOver) {
  auto openSettings = [this] {
    Click("Menu");  // the tap also dismisses the phone's tip
    Click("Settings");
  };
  auto closeSettings = [this] {
    Click("Close");
    Click("Resume");
    Settle();
  };
  struct Case {
    const char* what;
    std::function<void()> act;
    bool tipsAfter;  // the flag once the act is done, and after a restart
    std::string tipAfter;
  };
  const Case cases[] = {
      {"the settings looked at during the tips",
       [&] {
         openSettings();
         EXPECT_EQ(TextAt("UIRoot/SettingsUIPanel/card/tipsSwitch/label"), "Tips: on") << ScreenDump();
         closeSettings();
       },
       true, kLaptopTip},
      {"the game left for the title after a tip", [this] { BackToTitle(); }, false, ""},
      {"the switch turned off during the game",
       [&] {
         openSettings();
         Click("tipsSwitch");
         EXPECT_EQ(TextAt("UIRoot/SettingsUIPanel/card/tipsSwitch/label"), "Tips: off");
         closeSettings();
       },
       false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Relaunch();
    Settings().SetShowTips(true);
    StartAGame();
    ASSERT_EQ(TipShown(), kPhoneTip) << ScreenDump();
    c.act();
    EXPECT_EQ(TipShown(), c.tipAfter) << ScreenDump();
    EXPECT_EQ(Settings().settings().showTips, c.tipsAfter);
    Relaunch();
    EXPECT_EQ(Settings().settings().showTips, c.tipsAfter);
  }
}

// Left before any tip came up, the next game still shows them all.
TEST_F(FirstGameTipsTest, AGameLeftBeforeAnyTipKeepsThemForTheNext) {
  Click("Start");
  CloseCard();
  BackToTitle();  // sooner than a tip comes up
  EXPECT_TRUE(Settings().settings().showTips);
  StartAGame();
  EXPECT_EQ(TipShown(), kPhoneTip) << ScreenDump();
}

TEST_F(FirstGameTipsTest, TheSettingsSwitchBringsTheTipsBack) {
  StartAGame();
  BackToTitle();
  Click("Settings");
  EXPECT_EQ(TextAt("UIRoot/SettingsUIPanel/card/tipsSwitch/label"), "Tips: off") << ScreenDump();
  Click("tipsSwitch");
  EXPECT_EQ(TextAt("UIRoot/SettingsUIPanel/card/tipsSwitch/label"), "Tips: on");
  Click("Close");

  Relaunch();
  EXPECT_TRUE(Settings().settings().showTips);
  StartAGame();
  EXPECT_EQ(TipShown(), kPhoneTip) << ScreenDump();
}

}  // namespace
