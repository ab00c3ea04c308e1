/*
 * Drives the phone panel by scripted clicks and by direct calls, then checks which sub-screen is
 * up, which clients are listed and how the fields are wired. The fixture's base supplies the phone
 * and office that the tests share, and SetUp starts the screens before each test body.
 * UpdateClients fills the contact rows whether or not the phone is open, so a test may set the
 * roster first and click later. Two helpers turn the panel's state into plain strings that can be
 * compared in one line.
 */
#include <string>
#include <vector>

#include "game/ui/PhoneClients.h"
#include "game/ui/PhoneContactPoolableObject.h"
#include "game/ui/PhoneHome.h"
#include "game/ui/PhoneInterview.h"
#include "tests/game/ScreensFixture.h"

namespace {

using namespace screenstest;

class PhoneUIPanelTest : public ScreensTest {
 protected:
  void SetUp() override {
    ScreensTest::SetUp();
    StartScreens();
  }
  // Which sub-screens are shown, home / contacts / search.
  std::string Screens() const {
    // A hidden phone gives "closed" whatever its sub-screens' own state is. Otherwise the three
    // slots keep their order and a hidden screen leaves "-", so the contact list alone reads "-
    // contacts -".
    if (!Shown(phone)) return "closed";
    std::string out;
    out += Shown(phone->phoneHome.get()) ? "home" : "-";
    out += Shown(phone->phoneInterview.get()) ? " contacts" : " -";
    out += Shown(phone->phoneClients.get()) ? " search" : " -";
    return out;
  }
  // The names on the rows the contact list shows, top to bottom.
  Strings Contacts() const {
    Strings out;
    // Rows waiting in the pool can still be children here, so inactive ones are skipped. An active
    // child must carry a PhoneContactPoolableObject, as the result is used without a null check.
    for (engine::SceneObject* row : phone->phoneInterview->poolableObjectManager->sceneObject()->children())
      if (row->activeSelf()) out.push_back(row->GetComponent<PhoneContactPoolableObject>()->clientNameTMP->text);
    return out;
  }
};

TEST_F(PhoneUIPanelTest, ThePhoneAlwaysOpensAtItsHomeScreen) {
  phone->UpdateClients({Client("Maya Fernandez"), Client("Sam Lee")});
  struct Case {
    std::string route;  // where the player goes before closing the phone
    std::string screensBeforeClosing;
  };
  // The rounds share one phone: the second opens after it was closed on the contacts, the third
  // after it was closed on the search. The empty route clicks nothing and stays at home.
  for (const Case& c : {Case{"click Interview", "- contacts -"}, Case{"click Find clients", "- - search"},
                        Case{"", "home - -"}}) {
    SCOPED_TRACE(c.route);
    Run("click Phone");
    EXPECT_EQ(Screens(), "home - -");
    Run(c.route);
    EXPECT_EQ(Screens(), c.screensBeforeClosing);
    Run("click Close");
    EXPECT_EQ(Screens(), "closed");
    EXPECT_TRUE(Shown(office));
  }
  // Opened from code as well, e.g. after being left on the contact list.
  phone->ShowPanel();
  phone->ShowInterview();
  phone->HidePanel();
  phone->ShowPanel();
  EXPECT_EQ(Screens(), "home - -");
}

TEST_F(PhoneUIPanelTest, EachScreensBackButtonLeadsHomeAndTheHomeButtonsLeadOut) {
  Run("click Phone");
  Run("click Interview");
  EXPECT_EQ(Screens(), "- contacts -");
  Run("click Back");
  EXPECT_EQ(Screens(), "home - -");
  Run("click Find clients");
  EXPECT_EQ(Screens(), "- - search");
  Run("click Back");
  EXPECT_EQ(Screens(), "home - -");
  EXPECT_TRUE(Shown(office));  // the office stays beneath the phone
}

TEST_F(PhoneUIPanelTest, TheContactListShowsOneRowPerClientInRosterOrderThroughItsPool) {
  auto maya = Client("Maya Fernandez"), sam = Client("Sam Lee", Identity::NonBinary), ada = Client("Ada Okafor");
  // Filled while the phone is closed, as the game does at its start.
  phone->UpdateClients({maya, sam, ada});
  Run("click Phone\nclick Interview");
  EXPECT_EQ(Contacts(), (Strings{"Maya Fernandez", "Sam Lee", "Ada Okafor"}));
  auto* pool = phone->phoneInterview->poolableObjectManager.get();
  // Kept to compare by address later: the same pointer after the roster shrinks means the row was
  // reused, not made anew.
  auto* firstRow = pool->GetActiveObject(0);
  std::string screen = Run("screen");
  // The line break in the pattern keeps a label that goes on after the name from matching.
  EXPECT_NE(screen.find(": Sam Lee\n"), std::string::npos) << screen;

  // A shorter roster reuses the first rows; the rest wait idle in the pool.
  phone->UpdateClients({ada, maya});
  EXPECT_EQ(Contacts(), (Strings{"Ada Okafor", "Maya Fernandez"}));
  EXPECT_EQ(pool->GetActiveObject(0), firstRow);
  // Three clients needed three rows and two are in use now, so 3 - 2 = 1 is idle.
  EXPECT_EQ(pool->GetIdleObjects("PhoneContactItem").size(), 1u);

  phone->UpdateClients({});
  EXPECT_EQ(Contacts(), Strings{});
  EXPECT_EQ(pool->GetActiveObjectCount(), 0);
  // Each row's click hands over the client it shows.
  phone->UpdateClients({sam});
  // One client means index 0 exists. The data is cast dynamically, so another record type gives
  // null and the assertion stops before it is used.
  auto* row = static_cast<PhoneContactPoolableObject*>(pool->GetActiveObject(0));
  auto record = std::dynamic_pointer_cast<ClientPoolableObjectData>(row->data());
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->key(), "PhoneContactItem");
  EXPECT_EQ(record->clientInfo, sam);
}

TEST_F(PhoneUIPanelTest, TheDayLabelKeepsItsTemplateTextThroughPlayAndSetDayWritesIt) {
  const std::string before = phone->dayText->text;
  EXPECT_FALSE(before.empty());
  phone->UpdateClients({Client("A")});
  Run("click Phone\nclick Interview\nclick Back\nclick Close");
  EXPECT_EQ(phone->dayText->text, before);
  // The phone is closed again by now, so the label has to be written while hidden.
  phone->SetDay(7);
  EXPECT_EQ(phone->dayText->text, "DAY 7");
}

TEST_F(PhoneUIPanelTest, TheSubScreensFindTheirPhoneAndEveryButtonIsNamedAfterItsField) {
  EXPECT_EQ(phone->phoneHome->phoneUIPanel.get(), phone);
  EXPECT_EQ(phone->phoneInterview->phoneUIPanel.get(), phone);
  EXPECT_EQ(phone->phoneClients->phoneUIPanel.get(), phone);
  EXPECT_EQ(phone->officeUIPanel.get(), nullptr);  // looked up before the phone's first frame
  // Has to follow the null check above, because this click shows the phone and the office is found
  // by the time it returns.
  Run("click Phone");
  EXPECT_EQ(phone->officeUIPanel.get(), office);
  EXPECT_EQ(phone->sceneObject()->layer, 20);

  struct Case {
    engine::Button* button;
    std::string field, label;
  };
  for (const Case& c : {Case{phone->closeButton.get(), "closeButton", "Close"},
                        Case{phone->phoneHome->scheduleInterviewBtn.get(), "scheduleInterviewBtn", "Interview"},
                        Case{phone->phoneHome->findClientsBtn.get(), "findClientsBtn", "Find clients"},
                        Case{phone->phoneInterview->backButton.get(), "backButton", "Back"},
                        Case{phone->phoneClients->backButton.get(), "backButton", "Back"},
                        Case{phone->phoneClients->newClientButton.get(), "newClientButton", "Search"}}) {
    SCOPED_TRACE(c.field);
    // Ends the whole test on a null button, since the next lines dereference it.
    ASSERT_NE(c.button, nullptr);
    EXPECT_EQ(c.button->sceneObject()->name(), c.field);
    EXPECT_EQ(Label(c.button), c.label);
  }
}

}  // namespace
