/*
 * Walks the laptop through its client list, profile, partner list and match confirmation, checking
 * which of them show, which state the panel is in and what the cards and texts say. A test first
 * hands the laptop its clients through UpdateClients, then moves on by scripted clicks or by
 * calling the panel directly. The tests keep hold of the client records, so they can change one
 * and show it again. The order of steps within a test matters, because the state, the scroll
 * positions and the visibility of buttons depend on the route taken.
 */
#include <memory>
#include <string>
#include <vector>

#include "game/ui/ClientInfoUI.h"
#include "game/ui/ClientListUI.h"
#include "game/ui/ClientSelect.h"
#include "game/ui/ClientUIPoolableObject.h"
#include "game/ui/MatchConfirmation.h"
#include "tests/game/ScreensFixture.h"

namespace {

using namespace screenstest;
using State = LaptopUIPanel::LaptopUIPanelState;

class LaptopUIPanelTest : public ScreensTest {
 protected:
  void SetUp() override {
    ScreensTest::SetUp();
    StartScreens();
  }
  // Which sub-screens are shown, list / profile / partners, and the state.
  std::string Screens() const {
    // Reads each sub-screen's own active flag, not whether it is visible. That is why a closed
    // laptop can still report "closed: list - - NotOpen": the list is switched on beneath a hidden
    // panel.
    std::string out = Shown(laptop) ? "" : "closed: ";
    out += laptop->clientListUI->sceneObject()->activeSelf() ? "list" : "-";
    out += laptop->clientInfoUI->sceneObject()->activeSelf() ? " profile" : " -";
    out += laptop->clientSelectUI->sceneObject()->activeSelf() ? " partners" : " -";
    return out + " " + engine::EnumName(laptop->currentState);
  }
  // The names on the cards a pool shows, top to bottom.
  static Strings Cards(const Korvane::PoolableObjectManager* pool) {
    Strings out;
    // The order of the children is the order of the cards. Inactive children are skipped, so cards
    // the pool is not using at the moment do not appear in the result.
    for (engine::SceneObject* card : pool->sceneObject()->children())
      if (card->activeSelf()) out.push_back(card->GetComponent<ClientUIPoolableObject>()->clientNameTMP->text);
    return out;
  }
  Strings ListCards() const { return Cards(laptop->clientListUI->poolableObjectManager.get()); }
  Strings PartnerCards() const { return Cards(laptop->clientSelectUI->poolableObjectManager.get()); }
  ClientInfoUI& Profile() const { return *laptop->clientInfoUI; }
};

TEST_F(LaptopUIPanelTest, TheBackButtonWalksBackFromPartnersToProfileToListToTheOffice) {
  laptop->UpdateClients({Client("Maya Fernandez"), Client("Sam Lee"), Client("Ada Okafor")});
  // After UpdateClients the state is already ClientList although the laptop is closed. NotOpen
  // appears only further down, once the laptop has been closed again.
  EXPECT_EQ(Screens(), "closed: list - - ClientList");

  Run("click Laptop");
  EXPECT_FALSE(Shown(office));
  EXPECT_EQ(Screens(), "list - - ClientList");
  Run("click Sam Lee");
  EXPECT_EQ(Screens(), "list profile - ClientInfo");  // the list stays beneath the profile
  EXPECT_EQ(Profile().clientName->text, "Sam Lee");
  Run("click Arrange match");
  EXPECT_EQ(Screens(), "- - partners ClientSelect");
  EXPECT_EQ(laptop->clientSelectUI->clientItem->clientNameTMP->text, "Sam Lee");

  Run("click Back");
  EXPECT_EQ(Screens(), "list profile - ClientInfo");
  EXPECT_EQ(Profile().clientName->text, "Sam Lee");  // the client being matched
  Run("click Back");
  EXPECT_EQ(Screens(), "list - - ClientList");
  Run("click Back");
  EXPECT_EQ(Screens(), "closed: list - - NotOpen");
  EXPECT_TRUE(Shown(office));

  // Opened again it is at its list, and a closed laptop's back does nothing.
  Run("click Laptop");
  EXPECT_EQ(Screens(), "list - - ClientList");
  // Hides the panel without going through the back button, so the call that follows reaches a
  // laptop that is already closed and has to leave both the screens and the state alone.
  laptop->HidePanel();
  laptop->OnClickBackButton();
  EXPECT_EQ(Screens(), "closed: list - - NotOpen");
}

TEST_F(LaptopUIPanelTest, TheProfilesCloseButtonLeadsBackToTheList) {
  laptop->UpdateClients({Client("Maya Fernandez"), Client("Sam Lee")});
  Run("click Laptop\nclick Maya Fernandez");
  EXPECT_EQ(Screens(), "list profile - ClientInfo");
  // Close belongs to the profile and Back to the laptop. From a profile opened out of the list,
  // both have to end at the list.
  Run("click Close");
  EXPECT_EQ(Screens(), "list - - ClientList");
  EXPECT_TRUE(Shown(laptop));
}

TEST_F(LaptopUIPanelTest, ARefreshBringsTheListToTheFrontWhateverIsShown) {
  auto maya = Client("Maya Fernandez"), sam = Client("Sam Lee");
  laptop->UpdateClients({maya, sam});
  Run("click Laptop\nclick Maya Fernandez\nclick Arrange match");
  EXPECT_EQ(Screens(), "- - partners ClientSelect");
  // Maya is the client being matched and is gone from the new list. Staying on the partner screen
  // would go on offering matches for somebody who is no longer there.
  laptop->UpdateClients({sam});
  EXPECT_EQ(Screens(), "list - - ClientList");
  EXPECT_EQ(ListCards(), (Strings{"Sam Lee"}));
  EXPECT_EQ(laptop->clientInfos, (Clients{sam}));
}

TEST_F(LaptopUIPanelTest, ThePartnerListOffersEveryOtherClientInListOrder) {
  auto maya = Client("Maya Fernandez", Identity::Female, 27, Identity::Male);
  auto ada = Client("Ada Okafor", Identity::Female, 41, Identity::Male);  // rules the pairing out; offered anyway
  auto sam = Client("Sam Lee", Identity::NonBinary, 30, Identity::Pansexual);
  auto luc = Client("Lucas Brown", Identity::Male, 25, Identity::Female);
  laptop->UpdateClients({maya, ada, sam, luc});
  EXPECT_EQ(ListCards(), (Strings{"Maya Fernandez", "Ada Okafor", "Sam Lee", "Lucas Brown"}));

  laptop->ShowPanel();
  laptop->ShowClientInfo(sam);
  laptop->SelectClient(sam);
  EXPECT_EQ(laptop->clientSelectUI->selectedClient, sam);
  // The selected client is left out and the other three keep their order from the list, including
  // Ada, whose pairing with Sam is ruled out.
  EXPECT_EQ(PartnerCards(), (Strings{"Maya Fernandez", "Ada Okafor", "Lucas Brown"}));
  // Another record with the selected client's identifier counts as the same client.
  auto samAgain = std::make_shared<ClientInfo>(*sam);
  laptop->UpdateClients({maya, samAgain});
  laptop->SelectClient(sam);
  EXPECT_EQ(PartnerCards(), (Strings{"Maya Fernandez"}));
}

TEST_F(LaptopUIPanelTest, WithOneClientThePartnerListShowsOnlyTheSelectedCard) {
  auto maya = Client("Maya Fernandez");
  laptop->UpdateClients({maya});
  Run("click Laptop\nclick Maya Fernandez\nclick Arrange match");
  EXPECT_EQ(Screens(), "- - partners ClientSelect");
  // The selected client is the only one, so nothing remains for the pool of partners. The card
  // checked below is a separate one outside that pool.
  EXPECT_EQ(PartnerCards(), Strings{});
  EXPECT_EQ(laptop->clientSelectUI->clientItem->clientNameTMP->text, "Maya Fernandez");
  std::string screen = Run("screen");
  EXPECT_NE(screen.find("Choose a partner"), std::string::npos) << screen;
}

TEST_F(LaptopUIPanelTest, CardsFilledWhileTheLaptopIsHiddenShowTheirPortraits) {
  auto maya = Client("Maya Fernandez");
  // The test means something only if the cards are filled while the laptop is hidden, so this is
  // asserted before the clients go in.
  ASSERT_FALSE(Shown(laptop));
  laptop->UpdateClients({maya, Client("Sam Lee")});
  auto* card = static_cast<ClientUIPoolableObject*>(laptop->clientListUI->poolableObjectManager->GetActiveObject(0));
  ASSERT_NE(card, nullptr);
  ASSERT_TRUE(card->clientUITags);
  ASSERT_EQ(card->clientUITags->size(), 8u);
  // Each tag names one layer of the portrait, and its image must carry the very sprite the
  // client's appearance gives for that layer.
  for (auto& tag : *card->clientUITags) {
    const std::string* expected = maya->clientAppearanceDict.find(tag->appearanceTag);
    ASSERT_NE(expected, nullptr);
    ASSERT_NE(tag->image->sprite, nullptr) << *expected;
    EXPECT_EQ(tag->image->sprite->name, *expected);
  }
  Run("click Laptop");
  // The sprites were assigned before the laptop was ever opened, so this checks that the portrait
  // really takes its place in the drawing once the panel shows.
  EXPECT_GE(engine::UIModule::Current().DrawOrderOf((*card->clientUITags)[0]->sceneObject()), 0);
}

// The five lines of a profile are compared as one value, so a failure shows all of them side by
// side.
struct PerkLines {
  std::string perks, ideal, like, dislike, hate;
  bool operator==(const PerkLines&) const = default;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// PerkLines. Without it a failure would print raw bytes instead of the texts.
void PrintTo(const PerkLines& p, std::ostream* os) {
  *os << "perks '" << p.perks << "' ideal '" << p.ideal << "' like '" << p.like << "' dislike '" << p.dislike
      << "' hate '" << p.hate << "'";
}

TEST_F(LaptopUIPanelTest, PerkLinesNameWhatWasRevealedAndShowAQuestionMarkForEachHiddenEntry) {
  auto maya = Client("Maya Fernandez", Identity::NonBinary, 30, Identity::Pansexual);
  maya->selfPerks = {Perk("Kindness"), Perk("Night Owl"), Perk("Vegan")};
  // The order of these entries matters, since feelings are revealed from the front of the list:
  // Cat Person, Smoker, Board Gamer, then Early Bird.
  maya->perkAffinities = {PerkAffinity(Perk("Cat Person"), Affinity::Like),
                          PerkAffinity(Perk("Smoker"), Affinity::Hate),
                          PerkAffinity(Perk("Board Gamer"), Affinity::Like),
                          PerkAffinity(Perk("Early Bird"), Affinity::Ideal)};
  laptop->UpdateClients({maya});
  laptop->ShowPanel();
  // Shows the profile anew on each call, so the texts are built from the counts the record holds
  // at that moment.
  auto lines = [&] {
    laptop->ShowClientInfo(maya);
    return PerkLines{Profile().perks->text, Profile().ideal->text, Profile().like->text, Profile().dislike->text,
                     Profile().hate->text};
  };
  struct Case {
    int perksShown, feelingsShown;
    PerkLines expected;
  };
  // With two feelings revealed, Cat Person and Smoker are named, so the hate line is complete
  // while the second like is still a question mark. The third reveals Board Gamer. The last case
  // asks for 5 perks of 3 and 9 feelings of 4, and counts beyond the end simply reveal everything.
  for (const Case& c : {
           // A kind of feeling the client has none of (here dislikes) says "none".
           Case{0, 0, {"\t?, ?, ?", "\t?", "\t?, ?", "\tnone", "\t?"}},
           Case{1, 1, {"\tKindness, ?, ?", "\t?", "\tCat Person, ?", "\tnone", "\t?"}},
           // The count runs over the whole feelings list, not over one kind.
           Case{2, 2, {"\tKindness, Night Owl, ?", "\t?", "\tCat Person, ?", "\tnone", "\tSmoker"}},
           Case{3, 3, {"\tKindness, Night Owl, Vegan", "\t?", "\tCat Person, Board Gamer", "\tnone", "\tSmoker"}},
           Case{5, 9, {"\tKindness, Night Owl, Vegan", "\tEarly Bird", "\tCat Person, Board Gamer", "\tnone", "\tSmoker"}},
       }) {
    SCOPED_TRACE(testing::Message() << c.perksShown << "/" << c.feelingsShown);
    maya->showNumOfPerks = {c.perksShown, c.feelingsShown};
    EXPECT_EQ(lines(), c.expected);
  }
  EXPECT_EQ(Profile().clientName->text, "Maya Fernandez");
  EXPECT_EQ(Profile().age->text, "30");
  EXPECT_EQ(Profile().identify->text, "NonBinary");
  EXPECT_EQ(Profile().orientation->text, "Pansexual");
  EXPECT_EQ(Profile().clientUIPoolableObject->clientAgeIdentity->text, "30/NB");

  // A client with no perks has an empty perk line, without the tab, and
  // "none" for every kind of feeling.
  auto plain = Client("Sam Lee");
  // Sam was never passed to UpdateClients. The profile shows the record it is handed, whether or
  // not the list holds it.
  laptop->ShowClientInfo(plain);
  EXPECT_EQ((PerkLines{Profile().perks->text, Profile().ideal->text, Profile().like->text, Profile().dislike->text,
                       Profile().hate->text}),
            (PerkLines{"", "\tnone", "\tnone", "\tnone", "\tnone"}));
}

TEST_F(LaptopUIPanelTest, TheSubScreensFindTheirLaptopAndEveryButtonIsNamedAfterItsField) {
  EXPECT_EQ(laptop->clientListUI->laptopUiPanel.get(), nullptr);  // created when first shown
  laptop->UpdateClients({Client("Maya Fernandez")});
  Run("click Laptop\nclick Maya Fernandez");
  EXPECT_EQ(laptop->clientListUI->laptopUiPanel.get(), laptop);
  EXPECT_EQ(Profile().laptopUIPanel.get(), laptop);
  EXPECT_EQ(laptop->officeUIPanel.get(), office);
  EXPECT_EQ(laptop->sceneObject()->layer, 20);

  auto* card = static_cast<ClientUIPoolableObject*>(laptop->clientListUI->poolableObjectManager->GetActiveObject(0));
  struct Case {
    engine::Button* button;
    std::string field, label;
  };
  // Two of these buttons share the object name backButton and differ only in their label. The
  // card's button has no fixed label but carries the client's name.
  for (const Case& c : {Case{laptop->backButton.get(), "backButton", "Back"},
                        Case{Profile().backButton.get(), "backButton", "Close"},
                        Case{Profile().arrangeMatchButton.get(), "arrangeMatchButton", "Arrange match"},
                        Case{card->clientItemButton.get(), "clientItemButton", "Maya Fernandez"}}) {
    SCOPED_TRACE(c.field);
    ASSERT_NE(c.button, nullptr);
    // Scripts can click a button by its object name, as the confirmation test does with
    // backButton, so renaming an object breaks them even if the label stays.
    EXPECT_EQ(c.button->sceneObject()->name(), c.field);
    EXPECT_EQ(Label(c.button), c.label);
  }
}

TEST_F(LaptopUIPanelTest, PartnersWhoCannotFallForEachOtherAreDimmedAndMarkedYetOffered) {
  // Sam (a man drawn to women) and Ada (a woman drawn to women) cannot pair;
  // Maya, a bisexual woman, can pair with Sam.
  auto sam = Client("Sam Lee", Identity::Male, 30, Identity::Female);
  auto maya = Client("Maya Fernandez", Identity::Female, 27, Identity::Bisexual);
  auto ada = Client("Ada Okafor", Identity::Female, 33, Identity::Female);
  laptop->UpdateClients({sam, maya, ada});
  laptop->ShowPanel();
  laptop->SelectClient(sam);
  EXPECT_EQ(PartnerCards(), (Strings{"Maya Fernandez", "Ada Okafor"}));
  Strings marked;
  for (engine::SceneObject* card : laptop->clientSelectUI->poolableObjectManager->sceneObject()->children()) {
    auto* item = card->GetComponent<ClientUIPoolableObject>();
    // A card counts as marked only when both the mark and the shade are on. One that shows just
    // one of them would be absent from the result and fail the comparison.
    if (card->activeSelf() && item->fitMark->activeSelf() && item->fitShade->activeSelf())
      marked.push_back(item->clientNameTMP->text);
  }
  EXPECT_EQ(marked, (Strings{"Ada Okafor"}));

  // A dimmed partner still opens the confirmation, which says why it cannot work.
  Run("click Ada Okafor");
  // The mark is a warning, not a lock: the tap goes through as for any other partner, and the
  // confirmation gives the reason.
  EXPECT_EQ(laptop->currentState, State::ConfirmMatch);
  EXPECT_EQ(laptop->matchConfirmation->fitText->text, "They are not each other's type: this match cannot work.");
}

TEST_F(LaptopUIPanelTest, APartnerTapAsksFirstAndEitherProfileIsOneTapAway) {
  auto sam = Client("Sam Lee", Identity::Male, 30, Identity::Female);
  auto maya = Client("Maya Fernandez", Identity::Female, 27, Identity::Bisexual);
  laptop->UpdateClients({sam, maya});
  Run("click Laptop\nclick Sam Lee\nclick Arrange match\nclick Maya Fernandez");
  MatchConfirmation& confirmation = *laptop->matchConfirmation;
  EXPECT_EQ(laptop->currentState, State::ConfirmMatch);
  EXPECT_TRUE(Shown(&confirmation));
  EXPECT_EQ(confirmation.clientCard->clientNameTMP->text, "Sam Lee");
  EXPECT_EQ(confirmation.partnerCard->clientNameTMP->text, "Maya Fernandez");
  EXPECT_EQ(Label(confirmation.confirmMatchButton.get()), "Arrange match");
  EXPECT_EQ(Label(confirmation.backButton.get()), "Back");

  // The partner's profile, with no match to arrange from it; back leads to
  // the confirmation, then to the partners.
  engine::Ref<engine::Button> partnerCard = confirmation.partnerCard->clientItemButton;
  // Presses the button object itself, so it does not matter which other controls on the screen
  // carry the same name.
  partnerCard->Click();
  EXPECT_EQ(laptop->currentState, State::PartnerProfile);
  EXPECT_EQ(Profile().clientName->text, "Maya Fernandez");
  EXPECT_FALSE(Shown(Profile().arrangeMatchButton.get()));
  // The same Close button led to the list in the earlier test. Here it leads to the confirmation,
  // because the profile was opened from there, so its target depends on the laptop's state.
  Run("click Close");
  EXPECT_EQ(laptop->currentState, State::ConfirmMatch);
  EXPECT_FALSE(Shown(&Profile()));
  Run("click backButton");
  EXPECT_EQ(Screens(), "- - partners ClientSelect");
  EXPECT_FALSE(Shown(&confirmation));

  // A profile opened from the list offers the match again.
  Run("click Back\nclick Back\nclick Maya Fernandez");
  // One profile screen serves both routes, so the button hidden for the partner's visit has to be
  // switched on again when a profile is opened from the list.
  EXPECT_TRUE(Shown(Profile().arrangeMatchButton.get()));
}

TEST_F(LaptopUIPanelTest, EmptyListsSaySoAndPointToTheSearch) {
  laptop->UpdateClients({});
  // The note is checked through its whole chain of parents, so it would count as hidden while the
  // laptop is closed.
  laptop->ShowPanel();
  EXPECT_TRUE(laptop->clientListUI->emptyNote->activeInHierarchy());
  auto sam = Client("Sam Lee");
  laptop->UpdateClients({sam});
  EXPECT_FALSE(laptop->clientListUI->emptyNote->activeInHierarchy());
  laptop->SelectClient(sam);
  // One client is enough to clear the note on the list but not the one on the partner screen: with
  // the selected client left out, 1 - 1 leaves no partner to offer.
  EXPECT_TRUE(laptop->clientSelectUI->emptyNote->activeInHierarchy());
}

TEST_F(LaptopUIPanelTest, EachProfileOpensAtItsTopAndTheListKeepsItsPlace) {
  Clients many;
  for (int i = 0; i < 8; ++i) many.push_back(Client("Client " + std::to_string(i)));
  laptop->UpdateClients(many);
  Run("click Laptop");
  engine::ScrollRect& list = *laptop->clientListUI->scrollRect;
  list.SetScrollPosition({0, 400});
  engine().Step();
  Run("click Client 3");
  engine::ScrollRect& rows = *Profile().details;
  // The profile's scroll area is shared by all clients, so the 200 set here for Client 3 would
  // carry over to Client 4 if opening a profile did not reset it.
  rows.SetScrollPosition({0, 200});
  engine().Step();
  Run("click Close");
  EXPECT_EQ(list.scrollPosition().y, 400) << "back from a profile, the list is where it was";
  Run("click Client 4");
  EXPECT_EQ(rows.scrollPosition().y, 0);
  // The list stood at 400 through the visits to both profiles. Only closing the laptop and opening
  // it again takes it back to 0.
  Run("click Close\nclick Back\nclick Laptop");
  EXPECT_EQ(list.scrollPosition().y, 0) << "a laptop opened afresh shows the top of the list";
}

}  // namespace
