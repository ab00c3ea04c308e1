// What the phone and the laptop hand to the game controller, in a game of
// the shipped main scene played through clicks.

#include <algorithm>
#include <string>
#include <vector>

#include "game/DayManager.h"
#include "game/GameManager.h"
#include "game/ui/EndGameUIPanel.h"
#include "tests/game/ScreensFixture.h"

namespace {

using namespace screenstest;

class ScreenActionsTest : public ScreensTest {
 protected:
  void SetUp() override {
    ScreensTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(LoadMainScene());
    ui = Korvane::Toolbox::Instance()->GetManager<Korvane::UIManager>();
    office = ui->GetPanel<OfficeUIPanel>();
    phone = ui->GetPanel<PhoneUIPanel>();
    laptop = ui->GetPanel<LaptopUIPanel>();
    Run("click Start\nwait 0.5\nclick OK\nwait 0.5");
    roster = laptop->clientInfos;
    ASSERT_GE(roster.size(), 3u);
  }
  // The text of the visible label whose object is named so ("actionText").
  std::string ShownText(const std::string& objectName) {
    std::string screen = Run("screen");
    std::string key = "/" + objectName + ": ";
    size_t at = screen.find(key);
    if (at == std::string::npos) return "(no " + objectName + " shown)";
    size_t start = at + key.size();
    return screen.substr(start, screen.find('\n', start) - start);
  }
  int Day() const { return GameManager::instance()->dayManager->currentDay(); }

  Clients roster;  // at the start of the game, in roster order
};

TEST_F(ScreenActionsTest, AContactRowInterviewsItsClientAndTheOfficeClosesThePhone) {
  const auto& client = roster[2];
  Run("click Phone\nclick Interview\nclick " + client->clientName + "\nwait 0.5");
  std::string action = ShownText("actionText");  // the opener, then the name
  EXPECT_EQ(action.substr(action.size() - std::min(action.size(), client->clientName.size())), client->clientName)
      << action;
  EXPECT_EQ(Day(), 2);
  EXPECT_FALSE(Shown(phone));
  EXPECT_TRUE(Shown(office));
}

TEST_F(ScreenActionsTest, APartnerCardMatchesTheProfilesClientFirstAndThePartnerSecond) {
  const auto& first = roster[1];
  const auto& partner = roster[0];
  Run("click Laptop\nclick " + first->clientName + "\nclick Arrange match\nclick " + partner->clientName +
      "\nclick confirmMatchButton\nwait 0.5");
  EXPECT_EQ(ShownText("actionText"), "You tried to match " + first->clientName + " and " + partner->clientName);
  EXPECT_EQ(Day(), 2);
  // The game shows the laptop again with the refreshed list in front.
  EXPECT_TRUE(Shown(laptop));
  EXPECT_EQ(laptop->currentState, LaptopUIPanel::LaptopUIPanelState::ClientList);
}

TEST_F(ScreenActionsTest, TheSearchButtonSpendsTheDayAndClosesThePhoneEvenWhenTheGameEnds) {
  Run("click Phone\nclick Find clients\nclick Search\nwait 0.5");
  EXPECT_EQ(Day(), 2);
  EXPECT_FALSE(Shown(phone));
  EXPECT_TRUE(Shown(office));
  Run("click OK\nwait 0.5");

  // A search on the last day ends the game: nobody shows the office, and
  // the phone still closes itself.
  GameManager::instance()->dayManager->endGameDay = 3;
  Run("click Phone\nclick Find clients\nclick Search\nwait 0.5");
  EXPECT_TRUE(GameManager::instance()->endGame);
  EXPECT_FALSE(Shown(phone));
  EXPECT_TRUE(Shown(ui->GetPanel<EndGameUIPanel>()));
}

}  // namespace
