// The popup card of the shipped game: its texts and its two pages.

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/ui/Animator.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/Motion.h"
#include "game/ui/PopupUIPanel.h"
#include "korvane/presentation/UIManager.h"
#include "tests/game/PlayFixture.h"

namespace {

// The text helpers read the live panel on each call, so a test must keep a page in its own string
// before the next press if it wants to compare the two.
class PopupUIPanelTest : public playtest::PlayTest {
 protected:
  void SetUp() override {
    PlayTest::SetUp();
    popup = Korvane::Toolbox::Instance()->GetManager<Korvane::UIManager>()->GetPanel<PopupUIPanel>();
    // A fatal failure here ends the set-up and gtest then skips the test body, so no test runs
    // with a null popup.
    ASSERT_NE(popup, nullptr);
    client.clientName = "Ada Moss";
    other.clientName = "Eli Park";
  }
  std::string Action() const { return popup->actionText->text; }
  std::string Result() const { return popup->resultText->text; }
  bool Shown() const { return popup->sceneObject()->activeSelf(); }
  // The card of a failed match of client and other, with its reason.
  void ShowFailedMatch() {
    // The order matters: the match card comes only after a frame has run, and the reason comes
    // after the result because a new match card starts with its note hidden.
    popup->ShowFindNewClients(1);
    engine().Step();  // the card's first frame finds the sound
    popup->ShowMatchResult(client, other, false, 10);
    popup->ShowMatchReason("Why: they are not each other's type.");
  }

  PopupUIPanel* popup = nullptr;
  ClientInfo client;
  ClientInfo other;
};

TEST_F(PopupUIPanelTest, TheSearchCardCountsWithAPluralOnlyAboveOne) {
  // Zero takes the singular too, so the wording changes between 1 and 2 and the table holds both
  // sides of that step.
  const std::pair<int, const char*> cases[] = {
      {0, "You found 0 client!"}, {1, "You found 1 client!"}, {2, "You found 2 clients!"}};
  for (const auto& [count, text] : cases) {
    popup->ShowFindNewClients(count);
    EXPECT_TRUE(Shown());
    EXPECT_EQ(Action(), "You tried to find more clients");
    EXPECT_EQ(Result(), text);
  }
}

TEST_F(PopupUIPanelTest, InterviewCardsNameTheClientAndWhatCameOut) {
  PerkData perk;
  perk.perkName = "Night Owl";
  popup->ShowInterview(client, PerkAffinity(&perk, Affinity::Dislike));
  EXPECT_EQ(Result(), "Ada Moss apparently Dislike Night Owl");
  // The heading may be any one of these three, so the test accepts each and prints the actual text
  // when none fits.
  const std::vector<std::string> openers = {"You interviewed Ada Moss", "So tell me about yourself... Ada Moss",
                                            "Let's get started, shall we Ada Moss"};
  EXPECT_NE(std::find(openers.begin(), openers.end(), Action()), openers.end()) << Action();

  popup->ShowInterview(client, perk);
  EXPECT_EQ(Result(), "Ada Moss has Night Owl perk!");

  popup->ShowInterviewFail(client);
  EXPECT_EQ(Action(), "You interviewed Ada Moss");
  EXPECT_EQ(Result(), "Ada Moss has nothing else to disclose");
}

// The names handed over last are the ones shown, each on its own line
// with an ending, and the second press closes the card.
TEST_F(PopupUIPanelTest, TheLeavingPageShowsTheLatestNamesThenTheCardCloses) {
  // A failed match before it: the leaving page takes none of its colour or note.
  ShowFailedMatch();
  // Confirms that the band really has the failure colour first; without this the accent colour
  // expected after the page turn would prove nothing.
  EXPECT_EQ(popup->resultBand->color, popup->failureColor);
  popup->UpdateDay(4);
  popup->QueueLeavingClients({"Old Name"});
  // The second call replaces the queued names instead of adding to them, which is why "Old Name"
  // must be missing from the page.
  popup->QueueLeavingClients({"Bo Lund", "Cy Kim"});
  // With names waiting, this press turns to the leaving page and the card stays open.
  popup->OnClickCloseButton();
  EXPECT_TRUE(Shown());
  EXPECT_EQ(popup->dayText->text, "Day 4 Summary");
  EXPECT_EQ(Action(), "The following people has left due to unsatisfactory service.");
  const std::string page = Result();
  EXPECT_EQ(page.find("Old Name"), std::string::npos);
  // Searching backwards from position 0 can match only at the very start, so this is a prefix
  // check; the trailing space shows that an ending follows the name.
  ASSERT_EQ(page.rfind("Bo Lund ", 0), 0u) << page;
  const size_t second = page.find("\nCy Kim ");
  ASSERT_NE(second, std::string::npos) << page;
  // The search starts just past the line break before "Cy Kim", so the next break it finds must be
  // the last character of the page.
  EXPECT_EQ(page.find('\n', second + 1), page.size() - 1) << "two lines, the last one ending the text";
  // Showing the page empties the queue, and that lets the next press close the card.
  EXPECT_TRUE(popup->clientLeaving.empty());
  EXPECT_EQ(popup->resultBand->color, popup->accentColor);
  EXPECT_EQ(popup->noteText->text, "-5 reputation each");

  popup->OnClickCloseButton();
  EXPECT_EQ(Result(), page) << "closing changes no text";
  engine().RunFor(0.25);
  EXPECT_FALSE(Shown()) << "the close clip hides the panel at its end";
}

TEST_F(PopupUIPanelTest, OnlyAFailedMatchCarriesAReasonLine) {
  ShowFailedMatch();
  EXPECT_TRUE(popup->noteText->sceneObject()->activeSelf());
  EXPECT_EQ(popup->noteText->text, "Why: they are not each other's type.");
  popup->ShowMatchResult(client, other, true, 10);
  EXPECT_FALSE(popup->noteText->sceneObject()->activeSelf()) << "the next card starts without it";
}

TEST_F(PopupUIPanelTest, TheCardGrowsWithItsTextUpToTheScreenAndThenScrolls) {
  popup->ShowFindNewClients(1);
  engine().RunFor(0.3);
  // Heights are read only after 0.3 seconds have run, here and after each later page, so the card
  // has had time to take its new size.
  const float usual = popup->card->rect().height;
  EXPECT_EQ(usual, popup->minCardHeight);

  std::vector<std::string> many;
  for (int i = 0; i < 8; ++i) many.push_back("Client Number" + std::to_string(i));
  popup->QueueLeavingClients(many);
  popup->OnClickCloseButton();
  engine().RunFor(0.3);
  const float grown = popup->card->rect().height;
  EXPECT_GT(grown, usual);
  EXPECT_LE(grown, popup->maxCardHeight);
  // Whatever the card holds, OK stays below the text and on the screen.
  auto below = [&] { return popup->closeButton->GetComponent<engine::RectTransform>()->worldRect(); };
  // The lambda asks for the rectangle again on each call, so the same check further down measures
  // the button under the longer page.
  EXPECT_LE(below().max().y, 1280);

  // Keeps the eight names and adds twelve long ones. The card is still open, and the new queue
  // makes the next press show another page.
  many.resize(20, "Client With A Long Name Indeed");
  popup->QueueLeavingClients(many);
  popup->OnClickCloseButton();
  engine().RunFor(0.3);
  EXPECT_EQ(popup->card->rect().height, popup->maxCardHeight);
  EXPECT_GT(popup->body->maxScroll().y, 0) << "the rest scrolls";
  EXPECT_LE(below().max().y, 1280);
}

TEST_F(PopupUIPanelTest, TheBriefingStartsWithNobodyWaitingToBeNamed) {
  // A name left over from before must be dropped by StartGame: if it survived, the single press
  // below would open the leaving page and the card would still be shown.
  popup->QueueLeavingClients({"Bo Lund"});
  popup->StartGame();
  EXPECT_EQ(popup->dayText->text, "Day 0 Summary");
  EXPECT_EQ(Action(),
            "Matchmake as many people as you can!\nBut don't leave them alone for too long or they'll start leaving.");
  EXPECT_EQ(Result(),
            "You'll start with 4 clients and 50 reputation points, \nmake sure to keep your reputation points "
            "high!\nThe game will end in 30 days.");
  popup->OnClickCloseButton();
  engine().RunFor(0.25);
  EXPECT_FALSE(Shown());
}

// What each card shows above and below its lines: the portraits (one for
// an interview, the pair for a match), the heart or the cross between a
// pair, the burst only for a good match, the verdict in words beside the
// band of a match's card, and the chip naming what an interview revealed.
TEST_F(PopupUIPanelTest, EachCardShowsItsPortraitsAndOnlyAGoodMatchIsCelebrated) {
  PerkData perk;
  perk.perkName = "Night Owl";
  struct Case {
    const char* card;
    std::function<void()> show;
    bool portraits, pair, heart, cross, burst;
    const char* kind;  // the chip's kind; nullptr: no chip
    const char* verdict;  // the words beside the band; nullptr: none
  };
  const Case cases[] = {
      {"good match", [&] { popup->ShowMatchResult(client, other, true, 10); }, true, true, true, false, true, nullptr,
       "\u2713 Match made"},
      {"failed match", [&] { popup->ShowMatchResult(client, other, false, 10); }, true, true, false, true, false,
       nullptr, "\u2715 No match"},
      {"feeling", [&] { popup->ShowInterview(client, PerkAffinity(&perk, Affinity::Dislike)); }, true, false, false,
       false, false, "Dislike", nullptr},
      {"perk", [&] { popup->ShowInterview(client, perk); }, true, false, false, false, false, "Perk", nullptr},
      {"nothing to tell", [&] { popup->ShowInterviewFail(client); }, true, false, false, false, false, nullptr,
       nullptr},
      {"search", [&] { popup->ShowFindNewClients(2); }, false, false, false, false, false, nullptr, nullptr},
  };
  popup->ShowFindNewClients(1);
  engine().Step();  // the card's first frame finds the sound
  for (const Case& c : cases) {
    SCOPED_TRACE(c.card);
    c.show();
    EXPECT_EQ(popup->portraits->activeSelf(), c.portraits);
    EXPECT_EQ(popup->portraitRight->activeSelf(), c.pair);
    EXPECT_EQ(popup->matchMark->activeSelf(), c.heart);
    EXPECT_EQ(popup->failMark->activeSelf(), c.cross);
    EXPECT_EQ(popup->burst->activeSelf(), c.burst);
    EXPECT_EQ(popup->revealChip->activeSelf(), c.kind != nullptr);
    if (c.kind) {
      EXPECT_EQ(popup->revealKindText->text, c.kind);
      EXPECT_EQ(popup->revealPerkText->text, "Night Owl");
    }
    const float alpha = popup->portraits->GetComponent<engine::CanvasGroup>()->alpha;
    EXPECT_EQ(alpha < 1, c.cross) << "only a failed pair is dimmed";
    EXPECT_EQ(popup->verdictText->sceneObject()->activeSelf(), c.verdict != nullptr);
    if (c.verdict) EXPECT_EQ(popup->verdictText->text, c.verdict);
  }
}

// The burst plays its movement, or its fade alone with reduced motion, and
// is gone when it has run.
TEST_F(PopupUIPanelTest, TheCelebrationMovesOrOnlyFadesAsMotionSaysAndThenGoes) {
  popup->ShowFindNewClients(1);
  engine().Step();
  for (bool reduced : {false, true}) {
    SCOPED_TRACE(reduced ? "reduced motion" : "full motion");
    Motion::SetReduced(reduced);
    popup->ShowMatchResult(client, other, true, 10);
    auto* animator = popup->burst->GetComponent<engine::Animator>();
    ASSERT_NE(animator, nullptr);
    EXPECT_EQ(animator->currentClip(), reduced ? "celebrateFade" : "celebrate");
    engine().RunFor(1.2);
    EXPECT_FALSE(popup->burst->activeSelf());
  }
  Motion::SetReduced(false);
}

}  // namespace
