// The patience meters of the shipped game: on the contact rows and the
// client cards, in words for the text mode, and red on a client's last day.

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/app/TextMode.h"
#include "engine/scene/SceneObject.h"
#include "game/ClientManager.h"
#include "game/GameManager.h"
#include "game/ui/InGameUIPanel.h"
#include "game/ui/PatienceMeter.h"
#include "game/ui/PhoneContactPoolableObject.h"
#include "tests/game/PlayFixture.h"

namespace {

class PatienceMeterTest : public playtest::PlayTest {
 protected:
  void Search() {
    Click("Phone");
    Click("Find clients");
    Click("Search");
    CloseCard();
  }
  // The meters of the contact rows shown, top to bottom.
  std::vector<PatienceMeter*> ContactMeters() {
    std::vector<PatienceMeter*> out;
    for (engine::SceneObject* row :
         engine().world().FindRoot("UIRoot")->Find("PhoneUIPanel/shell/screen/phoneInterview/contacts/content")->children())
      if (row->activeSelf()) out.push_back(row->GetComponent<PhoneContactPoolableObject>()->patienceMeter.get());
    return out;
  }
};

TEST_F(PatienceMeterTest, TheMeterEmptiesDayByDayAndTurnsRedOnTheLastDay) {
  Click("Start");
  CloseCard();
  // Every search makes the four starting clients wait one more day.
  for (int day = 1; day <= 5; ++day) {
    SCOPED_TRACE(day);
    Search();
    Click("Phone");
    Click("Interview");
    const std::vector<PatienceMeter*> meters = ContactMeters();
    ASSERT_GE(meters.size(), 4u);
    const int left = 6 - day;
    for (size_t i = 0; i < 4; ++i) {
      const engine::UIImage& fill = *meters[i]->fill;
      EXPECT_FLOAT_EQ(fill.fillAmount(), float(left) / 6);
      EXPECT_EQ(fill.altText, "patience " + std::to_string(left) + " of 6");
      EXPECT_EQ(fill.color, left == 1 ? meters[i]->warningColor : meters[i]->calmColor);
      // The days in words beside the bar, and on the last day a word, not only a colour.
      ASSERT_TRUE(meters[i]->daysText);
      EXPECT_EQ(meters[i]->daysText->text, left == 1 ? "Last day!" : std::to_string(left) + " days");
      EXPECT_EQ(meters[i]->daysText->color, left == 1 ? meters[i]->lastDayTextColor : meters[i]->daysTextColor);
    }
    // The text mode reads the meter with the row it belongs to.
    const std::string screen = engine::TextMode::Describe();
    EXPECT_NE(screen.find("(patience " + std::to_string(left) + " of 6)"), std::string::npos) << screen;
    Click("Back");
    Click("Close");
  }
}

// Before an action that would let clients go, the heads-up display names
// them; the action then loses exactly those it named but the one seen to.
TEST_F(PatienceMeterTest, TheHudNamesWhoLeavesTonightBeforeTheActionThatLosesThem) {
  Click("Start");
  CloseCard();
  GameManager& game = *GameManager::instance();
  const std::string strip = "UIRoot/InGameUIPanel/walkOutWarning/text";
  const auto starting = game.clientManager->GetAllClientsForUI();
  ASSERT_EQ(starting.size(), 4u);
  for (int day = 1; day <= 4; ++day) {
    Search();
    EXPECT_FALSE(Shows("leave")) << "day " << day << ": nobody is on their last day yet";
  }
  Search();
  // The four who started wait their last day; those found since have time.
  std::vector<std::string> first;
  for (const auto& c : starting) first.push_back(c->clientName.substr(0, c->clientName.find(' ')));
  EXPECT_EQ(TextAt(strip), first[0] + ", " + first[1] + " and 2 others leave tonight unless you see to them.");

  // Seeing to one of them costs the other three.
  Click("Phone");
  Click("Interview");
  Click(PhoneContacts().at(0));
  for (size_t i = 1; i < 4; ++i)
    EXPECT_TRUE(std::find(game.clientManager->clientList.begin(), game.clientManager->clientList.end(), starting[i]) ==
                game.clientManager->clientList.end())
        << starting[i]->clientName << " was warned of and left";
  EXPECT_NE(std::find(game.clientManager->clientList.begin(), game.clientManager->clientList.end(), starting[0]),
            game.clientManager->clientList.end());
  EXPECT_FALSE(Shows("leave tonight")) << "the one seen to has all her days again";
}

// The line for one client names the client as the card does.
TEST(WalkOutLineTest, SaysWhoAndHowMany) {
  using Identity = ClientInfo::ClientIdentity;
  auto client = [](const char* name, Identity identity) {
    ClientInfo c;
    c.clientName = name;
    c.identity = identity;
    return c;
  };
  const ClientInfo mia = client("Mia Berg", Identity::Female), tom = client("Tom Ito", Identity::Male),
                   sam = client("Sam Ode", Identity::NonBinary), ada = client("Ada Lee", Identity::Female);
  struct Case {
    std::vector<const ClientInfo*> leaving;
    std::string line;
  };
  const Case cases[] = {
      {{}, ""},
      {{&mia}, "Mia leaves tonight unless you see to her."},
      {{&tom}, "Tom leaves tonight unless you see to him."},
      {{&sam}, "Sam leaves tonight unless you see to them."},
      {{&mia, &tom}, "Mia and Tom leave tonight unless you see to them."},
      {{&mia, &tom, &sam}, "Mia, Tom and Sam leave tonight unless you see to them."},
      {{&mia, &tom, &sam, &ada}, "Mia, Tom and 2 others leave tonight unless you see to them."},
  };
  for (const Case& c : cases) EXPECT_EQ(InGameUIPanel::WalkOutLine(c.leaving), c.line);
}

}  // namespace
