// The game controller, the day counter and the reputation on the shipped
// scene: what each action does at its edges, read off the screens, the
// music and the host log.

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "engine/core/RandomSource.h"
#include "game/ClientManager.h"
#include "game/DayManager.h"
#include "game/GameManager.h"
#include "game/MatchInsight.h"
#include "game/ReputationManager.h"
#include "game/ui/Motion.h"
#include "tests/game/PlayFixture.h"

namespace {

using engine::LogLevel;
using ClientPtr = std::shared_ptr<ClientInfo>;

class GameFlowTest : public playtest::PlayTest {
 protected:
  // These are paths through the UI tree, so renaming or moving an object on the way breaks the
  // lookups that use them.
  static constexpr const char* kHudReputation = "UIRoot/InGameUIPanel/bar/reputationText";
  static constexpr const char* kPopupAction = "UIRoot/PopupUIPanel/card/surface/body/content/actionText";
  static constexpr const char* kPopupResult = "UIRoot/PopupUIPanel/card/surface/body/content/resultText";

  void SetUp() override {
    PlayTest::SetUp();
    game = GameManager::instance().get();
    ASSERT_NE(game, nullptr);
    clients = game->clientManager.get();
    reputation = game->reputationManager.get();
    days = game->dayManager.get();
    Click("Start");
    CloseCard();
  }
  std::vector<ClientPtr> Roster() const { return clients->GetAllClientsForUI(); }
  // Long enough for a gain to count up on the bar.
  void Settle() { engine().RunFor(Motion::CountSeconds() + 0.1); }
  bool EndScreenShown() const { return ShowsAnyUnder("UIRoot/EndGameUIPanel/"); }
  bool PlayedEffect(const std::string& clip) const {
    for (const std::string& line : LogTexts(LogLevel::Info))
      if (line.rfind("Play ", 0) == 0 && line.size() > clip.size() &&
          line.compare(line.size() - clip.size() - 2, clip.size() + 2, ": " + clip) == 0)
        return true;
    return false;
  }

  GameManager* game = nullptr;
  ClientManager* clients = nullptr;
  ReputationManager* reputation = nullptr;
  DayManager* days = nullptr;
};

// Each change shows on the bar; the music swaps only when the value enters
// another band, and 66 is the top of the middle one.
TEST_F(GameFlowTest, ReputationChangesShowAndSwapTheMusicOnlyBetweenBands) {
  EXPECT_EQ(TextAt(kHudReputation), "50");
  EXPECT_EQ(Music(), "bgm") << "a reset swaps nothing";
  struct Step {
    int change;
    int value;
    const char* music;
  };
  // The changes build on each other, so the order matters: 50 - 20 is 30, then 25, 70 and so on
  // down to 20. They touch both edges of the middle band: 33 is still low and 34 is middle, 66 is
  // middle and 67 is high. 30 to 25 and 66 to 34 stay within a band and keep their music.
  const Step steps[] = {
      {-20, 30, "bgmLow"}, {-5, 25, "bgmLow"},  {+45, 70, "bgmHigh"}, {-4, 66, "bgmMid"},
      {+1, 67, "bgmHigh"}, {-1, 66, "bgmMid"},  {-32, 34, "bgmMid"},  {-1, 33, "bgmLow"},
      {+33, 66, "bgmMid"}, {+34, 100, "bgmHigh"}, {-80, 20, "bgmLow"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(fmt::format("change {} to {}", s.change, s.value));
    // Both methods take a positive amount, so a negative change is passed on with its sign turned.
    if (s.change > 0) reputation->AddReputation(s.change);
    else reputation->ReduceReputation(-s.change);
    Settle();
    EXPECT_EQ(reputation->reputation(), s.value);
    EXPECT_EQ(TextAt(kHudReputation), fmt::format("{}", s.value));
    EXPECT_EQ(Music(), s.music);
  }
  EXPECT_FALSE(game->endGame);

  // Below zero is shown as it is, and ends the game at once.
  reputation->ReduceReputation(25);
  Settle();
  EXPECT_TRUE(game->endGame);
  EXPECT_TRUE(Shows("Reputation: -5"));
  EXPECT_EQ(Music(), "lose");
}

// A gain counts up on the bar, through the numbers between, to the value;
// a loss shows at once; with reduced motion a gain shows at once too.
TEST_F(GameFlowTest, AGainCountsUpOnTheBarAndALossDoesNot) {
  for (bool reduced : {false, true}) {
    SCOPED_TRACE(reduced ? "reduced motion" : "full motion");
    Motion::SetReduced(reduced);
    const int before = reputation->reputation();
    reputation->AddReputation(10);
    engine().RunFor(0.3);
    const int shown = std::stoi(TextAt(kHudReputation));
    if (reduced) EXPECT_EQ(shown, before + 10);
    else EXPECT_TRUE(shown > before && shown < before + 10) << shown;
    Settle();
    EXPECT_EQ(TextAt(kHudReputation), fmt::format("{}", before + 10));

    reputation->ReduceReputation(5);
    engine().Step();
    EXPECT_EQ(TextAt(kHudReputation), fmt::format("{}", before + 5));
  }
  Motion::SetReduced(false);
}

// Zero and negative amounts are turned away by both methods. If they weren't, reducing by -5 would
// raise the reputation.
TEST_F(GameFlowTest, AChangeBelowOneIsRefusedWithAWarning) {
  reputation->AddReputation(0);
  reputation->ReduceReputation(-5);
  EXPECT_TRUE(Logged(LogLevel::Warning, "Wrong usage of add reputation!"));
  EXPECT_TRUE(Logged(LogLevel::Warning, "Wrong usage of reduce reputation!"));
  Settle();
  EXPECT_EQ(reputation->reputation(), 50);
  EXPECT_EQ(TextAt(kHudReputation), "50");
}

// The first roll is compared with the reputation itself, not a share of
// it; the second decides whether an own perk or a feeling comes first.
TEST_F(GameFlowTest, AnInterviewRollsAgainstTheReputationItself) {
  // Brings the reputation from 50 down to 1, the value at which the two readings differ: a roll of
  // 0.99 passes against 1 itself, but would fail against one hundredth.
  reputation->ReduceReputation(49);
  ClientPtr client = Roster()[0];
  // Both lists need something left to reveal, or the later interviews would have no perk or
  // feeling to show.
  ASSERT_FALSE(client->showedAllPerks(0));
  ASSERT_FALSE(client->showedAllPerks(1));
  const std::array<int32_t, 2> seen = client->showNumOfPerks;

  // A roll of 1.0 is not below the reputation of 1, so nothing is told and the shown counts stay
  // as they are.
  engine::Random::Source().QueueValues({1.0f});
  game->Interview(client);
  Settle();
  EXPECT_EQ(TextAt(kPopupAction), "You interviewed " + client->clientName);
  EXPECT_EQ(TextAt(kPopupResult), client->clientName + " has nothing else to disclose");
  EXPECT_EQ(client->showNumOfPerks, seen);
  CloseCard();

  // 0.99 passes the first roll, and 0.5 on the second picks an own perk. Perks are revealed from
  // the front, so the old count is the index of the next one: with 1 known, selfPerks[1] is told.
  engine::Random::Source().QueueValues({0.99f, 0.5f});
  game->Interview(client);
  Settle();
  EXPECT_EQ(TextAt(kPopupResult),
            fmt::format("{} has {} perk!", client->clientName, client->selfPerks[size_t(seen[0])]->perkName));
  CloseCard();

  // The second roll is now 1.0, which turns to the feelings. Their next index comes from the
  // second count in the same way.
  engine::Random::Source().QueueValues({0.5f, 1.0f});
  game->Interview(client);
  Settle();
  const PerkAffinity& feeling = client->perkAffinities[size_t(seen[1])];
  EXPECT_EQ(TextAt(kPopupResult), fmt::format("{} apparently {} {}", client->clientName, feeling.affinity,
                                              feeling.perkData->perkName));
  EXPECT_EQ(client->showNumOfPerks[0], seen[0] + 1);
  EXPECT_EQ(client->showNumOfPerks[1], seen[1] + 1);
  // Day 1 plus three interviews: the one that told nothing used up its day as well.
  EXPECT_EQ(days->currentDay(), 4);
}

TEST_F(GameFlowTest, AMatchAtTheThresholdSucceedsAndOneBelowItFails) {
  std::vector<ClientPtr> roster = Roster();
  ClientPtr a = roster[0], b = roster[1], c = roster[2], d = roster[3];
  const int score = clients->MatchClient(*a, *b);
  game->matchmakePointReq = score;
  game->MatchMake(a, b);
  Settle();
  EXPECT_TRUE(Logged(LogLevel::Info, fmt::format("Match: {}", score)));
  EXPECT_EQ(game->successfulMatches, 1);
  EXPECT_EQ(Roster(), (std::vector<ClientPtr>{c, d}));
  EXPECT_EQ(reputation->reputation(), 50 + game->successRep);
  EXPECT_EQ(TextAt(kPopupAction), fmt::format("You tried to match {} and {}", a->clientName, b->clientName));
  const std::string gain = fmt::format("\nYou gain {} reputation, and they'll be leaving your database with thanks",
                                       game->successRep);
  const std::string shown = TextAt(kPopupResult);
  EXPECT_TRUE(shown.size() > gain.size() && shown.compare(shown.size() - gain.size(), gain.size(), gain) == 0) << shown;
  EXPECT_TRUE(PlayedEffect("sfx_success"));
  EXPECT_TRUE(ShowsAnyUnder(kClientCards)) << "the laptop stays at its refreshed list";
  EXPECT_EQ(LaptopClients(), (std::vector<std::string>{c->clientName, d->clientName}));
  CloseCard();

  std::vector<MatchHit> hits;
  const int failingScore = clients->MatchClient(*c, *d, hits);
  game->matchmakePointReq = failingScore + 1;
  game->MatchMake(c, d);
  Settle();
  EXPECT_EQ(game->successfulMatches, 1);
  EXPECT_EQ(Roster(), (std::vector<ClientPtr>{c, d}));
  EXPECT_EQ(reputation->reputation(), 50 + game->successRep - game->failRep);
  // The bad match's loss is undone by the same action's daily step.
  EXPECT_EQ(c->satisfactionPoint, clients->startingSatisfactionPoint);
  EXPECT_EQ(d->satisfactionPoint, clients->startingSatisfactionPoint);
  const std::string loss = fmt::format("\nYou lose {} reputation in the process", game->failRep);
  const std::string failed = TextAt(kPopupResult);
  EXPECT_TRUE(failed.size() > loss.size() && failed.compare(failed.size() - loss.size(), loss.size(), loss) == 0)
      << failed;
  EXPECT_TRUE(PlayedEffect("sfx_fail"));
  // Under the result, why, as the pair's revealed profiles tell it.
  EXPECT_EQ(TextAt("UIRoot/PopupUIPanel/card/surface/body/content/noteText"),
            MatchInsight::ExplainFailure(*c, *d, failingScore, game->matchmakePointReq, hits).line);
  EXPECT_FALSE(TextAt("UIRoot/PopupUIPanel/card/surface/body/content/noteText").empty());
}

// Three clients who leave on one day cost 15 and are named on the card's
// second page; two leaving together are both found and named.
TEST_F(GameFlowTest, EveryClientWhoLeavesCostsFive) {
  // The first round takes three of the four starters, which leaves one. New clients then fill the
  // roster up to three for the second round, and the reputation carries over: 50 to 35, then to
  // 25.
  for (int leaving : {3, 2}) {
    SCOPED_TRACE(fmt::format("{} leaving", leaving));
    while (int(Roster().size()) <= leaving) clients->AddNewClient();
    std::vector<ClientPtr> roster = Roster();
    std::vector<std::string> names;
    for (int i = 1; i <= leaving; ++i) {
      // The daily step takes 1, so these clients reach 0 and leave with this interview.
      roster[size_t(i)]->satisfactionPoint = 1;
      names.push_back(roster[size_t(i)]->clientName);
    }
    // Anyone else is lifted far from 0, so that nobody leaves by chance on the same day and adds
    // to the cost.
    for (size_t i = size_t(leaving) + 1; i < roster.size(); ++i) roster[i]->satisfactionPoint = 100;
    const int before = reputation->reputation();
    game->Interview(roster[0]);
    Settle();
    EXPECT_EQ(reputation->reputation(), before - 5 * leaving);
    EXPECT_EQ(int(Roster().size()), int(roster.size()) - leaving);
    // The first OK turns to the page about the leavers, and the second one closes the card.
    PressOK();
    const std::string page = TextAt(kPopupResult);
    // The space after the name keeps it from being found as the beginning of a longer one.
    for (const std::string& name : names) EXPECT_NE(page.find(name + " "), std::string::npos) << page;
    PressOK();
    EXPECT_FALSE(PopupOpen());

    // The interview refreshed both lists: who left can no longer be picked.
    Click("Laptop");
    std::vector<std::string> cards = LaptopClients();
    Click("Back");
    Click("Phone");
    Click("Interview");
    std::vector<std::string> contacts = PhoneContacts();
    Click("Back");
    Click("Close");
    EXPECT_EQ(cards.size(), Roster().size());
    EXPECT_EQ(contacts, cards);
    for (const std::string& name : names) EXPECT_EQ(std::count(cards.begin(), cards.end(), name), 0) << name;
  }
}

// Leavers whose cost ends the game in an interview's daily step: nothing
// after the end screen, not even the office or a refreshed contact list.
TEST_F(GameFlowTest, AnInterviewEndedByItsDailyStepStopsAtTheEndScreen) {
  Click("Phone");
  Click("Interview");
  std::vector<ClientPtr> roster = Roster();
  // Read before the interview, as the list that must still stand there afterwards. A refresh would
  // have dropped the three leavers.
  const std::vector<std::string> contacts = PhoneContacts();
  // Leaves 5, so the game is still running when the interview starts. The three leavers then cost
  // 15, which gives the -10 on the end screen.
  reputation->ReduceReputation(45);
  for (size_t i = 1; i < roster.size(); ++i) roster[i]->satisfactionPoint = 1;

  Click(roster[0]->clientName);
  EXPECT_TRUE(game->endGame);
  EXPECT_TRUE(EndScreenShown());
  EXPECT_TRUE(Shows("Reputation: -10"));
  EXPECT_FALSE(PopupOpen());
  // The office would have closed the phone; the lists keep who was there.
  EXPECT_TRUE(ShowsAnyUnder("UIRoot/PhoneUIPanel/"));
  EXPECT_EQ(PhoneContacts(), contacts);
}

TEST_F(GameFlowTest, AMatchEndedByItsDailyStepShowsNoResult) {
  // A threshold out of reach makes the match fail. The numbers then run 50 - 44 = 6, less 1 for
  // the failure is 5, less 10 for two leavers is -5, so it is the daily step and not the failure
  // itself that ends the game.
  game->matchmakePointReq = 1000;
  game->failRep = 1;
  reputation->ReduceReputation(44);
  std::vector<ClientPtr> roster = Roster();
  for (size_t i = 0; i < roster.size(); ++i) roster[i]->satisfactionPoint = 1;
  Click("Laptop");
  Click(roster[0]->clientName);
  Click("Arrange match");
  Click(roster[1]->clientName);
  Click("confirmMatchButton");

  EXPECT_TRUE(game->endGame);
  EXPECT_TRUE(Shows("Reputation: -5"));
  EXPECT_FALSE(PopupOpen()) << "no match result after the end";
  EXPECT_FALSE(PlayedEffect("sfx_fail"));
  EXPECT_EQ(Music(), "lose");
}

TEST_F(GameFlowTest, ActionsAfterTheEndOnlyWarn) {
  std::vector<ClientPtr> roster = Roster();
  // Reaching exactly 0 is enough to end the game; the value need not fall below it.
  reputation->ReduceReputation(50);
  ASSERT_TRUE(game->endGame);
  const int day = days->currentDay();
  // Cleared so that the comparison below sees nothing but the warnings of the three refused
  // actions.
  ClearLog();

  game->Interview(roster[0]);
  game->SearchNewClients();
  game->MatchMake(roster[0], roster[1]);
  EXPECT_EQ(LogTexts(LogLevel::Warning),
            (std::vector<std::string>{"GameManager.Interview: the game has ended, so nothing changes",
                                      "GameManager.SearchNewClients: the game has ended, so nothing changes",
                                      "GameManager.MatchMake: the game has ended, so nothing changes"}));
  EXPECT_EQ(days->currentDay(), day);
  EXPECT_EQ(reputation->reputation(), 0);
  EXPECT_EQ(Roster(), roster);
  EXPECT_EQ(roster[0]->showNumOfPerks, Roster()[0]->showNumOfPerks);
  Settle();
  EXPECT_TRUE(EndScreenShown());
  EXPECT_FALSE(PopupOpen());
}

// The last search passes the day onto the end: its daily step and new
// clients still happen, its card does not.
TEST_F(GameFlowTest, ASearchOnTheLastDayEndsWithoutItsCard) {
  // A search takes one day, so the second of the two below moves day 2 to day 3 and meets this
  // limit.
  days->endGameDay = 3;
  // Kept from before the searches, because clients who join later have not been through both daily
  // steps.
  const std::vector<ClientPtr> starters = Roster();
  Click("Phone");
  Click("Find clients");
  Click("Search");
  // The first search still shows its card, which must be closed before the phone can be used
  // again.
  CloseCard();
  Click("Phone");
  Click("Find clients");
  Click("Search");
  EXPECT_TRUE(Shows("Day: 3"));
  EXPECT_FALSE(PopupOpen());
  EXPECT_EQ(Music(), "win");
  // Two daily steps took 1 each, so the step of the last day was carried out although the game
  // ended on it.
  for (const ClientPtr& c : starters) EXPECT_EQ(c->satisfactionPoint, clients->startingSatisfactionPoint - 2);
}

}  // namespace
