// The coach marks of a profile's first game, played through the screens on
// the shipped assets: one at a time in the order the player meets things,
// beside what they point at, dismissed by any tap without taking it, shown
// in the first game only, and back after the settings' switch.

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/app/AutomationScript.h"
#include "korvane/presentation/SettingsManager.h"
#include "tests/engine/UITestSupport.h"
#include "tests/game/PlayFixture.h"

namespace {

constexpr const char* kPhoneTip = "Interview clients on the phone to learn about them.";
constexpr const char* kLaptopTip = "Match two clients on the laptop.";
constexpr const char* kPatienceTip = "This bar is a client's patience: see to them before it runs out.";
constexpr const char* kConfirmationTip = "Compare the two: shared tastes help, clashes hurt.";
constexpr const char* kResultTip = "Good matches earn reputation; failed ones cost it.";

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

// A first game walked through: each tip comes up as the player meets what
// it points at, in that order, beside its element and clear of the card the
// player goes to next; once the last is dismissed the profile remembers it,
// and the next game shows none.
TEST_F(FirstGameTipsTest, TheFirstGameShowsEachTipInTurnBesideItsElementAndTheSecondNone) {
  std::vector<std::string> seen;
  // The tip now, beside its element and clear of the next card.
  auto expectBeside = [&](const char* element, const char* next) {
    seen.push_back(TipShown());
    SCOPED_TRACE(seen.back());
    const engine::UIModule& ui = engine::UIModule::Current();
    const engine::Rect screen = ui.VisibleRectOf(engine::AutomationScript::FindPath("UIRoot/TipsUIPanel"));
    engine::SceneObject* card = engine::AutomationScript::FindPath("UIRoot/TipsUIPanel/tip");
    ASSERT_TRUE(card && !seen.back().empty()) << ScreenDump();
    engine::Rect tip = ui.VisibleRectOf(card);
    tip.height += 6;  // its shadow
    EXPECT_TRUE(tip.x >= screen.x && tip.y >= screen.y && tip.xMax() <= screen.xMax() && tip.yMax() <= screen.yMax());
    for (const char* path : {element, next}) {
      if (!path) continue;
      engine::SceneObject* object = engine::AutomationScript::FindPath(path);
      ASSERT_NE(object, nullptr) << path;
      const engine::Rect r = ui.VisibleRectOf(object);
      EXPECT_FALSE(r.empty()) << path << " is out of view\n" << ScreenDump();
      EXPECT_FALSE(tip.Overlaps(r)) << "the tip covers " << path;
    }
  };
  const std::string cards = std::string(kClientCards);
  StartAGame();
  expectBeside("UIRoot/OfficeUIPanel/phoneButton", nullptr);
  // While the tips are under way, the settings say they are on.
  EXPECT_TRUE(Settings().settings().showTips);

  // A tap beside the phone dismisses it, and the laptop's tip follows.
  Tap({360, 40});
  Settle();
  expectBeside("UIRoot/OfficeUIPanel/laptopButton", nullptr);

  // A tap on the laptop opens it, and the list's first meter gets its tip,
  // which leaves the next client's card in view.
  Click("Laptop");
  Settle();
  expectBeside((cards + "ClientItem[0]/clientItemButton/details/status/patienceMeter").c_str(),
               (cards + "ClientItem[1]").c_str());

  // A client, a partner, and the confirmation's "Arrange match" has its tip.
  Click(LaptopClients().at(1));
  Settle();
  EXPECT_EQ(TipShown(), "") << "the profile has none\n" << ScreenDump();
  Click("Arrange match");
  Click(TextsNamed(kPartnerCards, "clientNameTMP").at(0));
  Settle();
  expectBeside("UIRoot/LaptopUIPanel/laptop/screen/clientSelect/confirmation/sheet/buttons/confirmMatchButton", nullptr);

  // The press arranges the match, and its result card gets the last tip.
  Click("confirmMatchButton");
  Settle();
  expectBeside("UIRoot/PopupUIPanel/card", nullptr);
  EXPECT_TRUE(Settings().settings().showTips);
  EXPECT_EQ(seen, (std::vector<std::string>{kPhoneTip, kLaptopTip, kPatienceTip, kConfirmationTip, kResultTip}));

  // The last one dismissed (by the card's OK): the profile remembers it at once.
  CloseCard();
  Settle();
  EXPECT_EQ(TipShown(), "") << ScreenDump();
  EXPECT_FALSE(Settings().settings().showTips);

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

// A player who gets somewhere before its tip's turn goes on from there:
// the laptop opened while the phone's tip was up brings the patience tip,
// and the laptop's own never comes after it.
TEST_F(FirstGameTipsTest, TheTipsFollowThePlayersWay) {
  StartAGame();
  ASSERT_EQ(TipShown(), kPhoneTip) << ScreenDump();
  Click("Laptop");
  Settle();
  EXPECT_EQ(TipShown(), kPatienceTip) << ScreenDump();
  Tap({360, 40});
  Click("Back");
  Settle();
  EXPECT_EQ(TipShown(), "") << ScreenDump();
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
