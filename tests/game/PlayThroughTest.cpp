// Whole games played through the screens only: taps on visible buttons and
// the texts a player can read, on the shipped assets.

#include <algorithm>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "tests/game/PlayFixture.h"

namespace {

using engine::LogLevel;

// Plays the game as a player would, through Click, Tap and the card helpers, then checks the
// texts, the music and the log. The fixture adds the scene paths the tests read and two queries,
// one on the end screen and one on the log. Start opens the "Day 0 Summary" card over the office,
// and an open card takes the presses meant for what is beneath, so a test closes it before going
// on to the phone, the laptop or a search.
class PlayThroughTest : public playtest::PlayTest {
 protected:
  static constexpr const char* kHudDay = "UIRoot/InGameUIPanel/bar/dayText";
  static constexpr const char* kHudReputation = "UIRoot/InGameUIPanel/bar/reputationText";
  static constexpr const char* kPopupHeading = "UIRoot/PopupUIPanel/card/surface/body/content/dayText";
  static constexpr const char* kPopupAction = "UIRoot/PopupUIPanel/card/surface/body/content/actionText";
  static constexpr const char* kPopupResult = "UIRoot/PopupUIPanel/card/surface/body/content/resultText";

  bool EndScreenShown() const { return ShowsAnyUnder("UIRoot/EndGameUIPanel/"); }

  // Searching backwards from position 0 can match only at the very start of a line, so a prefix
  // found further in does not count.
  bool LoggedStartingWith(const std::string& prefix) const {
    for (const std::string& line : LogTexts(LogLevel::Info))
      if (line.rfind(prefix, 0) == 0) return true;
    return false;
  }
};

TEST_F(PlayThroughTest, AGameThatRunsOutOfDaysEndsAfter29ActionsOnDay30) {
  EXPECT_EQ(Music(), "bgm");
  Click("Start");
  EXPECT_EQ(TextAt(kHudDay), "day 1");
  EXPECT_EQ(TextAt(kPopupHeading), "Day 0 Summary");
  CloseCard();

  // Interviewing the four clients in turn keeps every one of them at the
  // agency, so only the calendar can end this game.
  for (int action = 1; action <= 29; ++action) {
    SCOPED_TRACE(fmt::format("action {}", action));
    ASSERT_FALSE(EndScreenShown());
    // The index runs 0, 1, 2, 3 and round again: action 5 gives 4 % 4 = 0, and action 29 gives 0
    // too. The wrapper is needed because a fatal failure inside a helper returns only from that
    // helper, and the loop would go on.
    ASSERT_NO_FATAL_FAILURE(InterviewContact(size_t(action - 1) % 4));
    // Action n leads to day n + 1, so action 28 shows day 29. The 29th brings up the end screen
    // instead of a card, which leaves nothing to close.
    if (action < 29) {
      EXPECT_EQ(TextAt(kHudDay), fmt::format("day {}", action + 1));
      EXPECT_EQ(TextAt(kPopupHeading), fmt::format("Day {} Summary", action + 1));
      CloseCard();
    }
  }

  ASSERT_TRUE(EndScreenShown()) << ScreenDump();
  EXPECT_TRUE(Shows("Day: 30"));
  EXPECT_TRUE(Shows("Reputation: 50"));
  EXPECT_TRUE(Shows("Successful Matches: 0"));
  // How it went: the days ran out, with no match made, and what the last
  // interview (whose card the end closed) was.
  EXPECT_TRUE(Shows("Time's up!"));
  EXPECT_TRUE(Shows("The agency kept its doors open to day 30."));
  EXPECT_TRUE(Shows("0 of 3 hearts: lonely hearts"));
  EXPECT_EQ(TextAt("UIRoot/EndGameUIPanel/lastActionText").rfind("Last: you interviewed ", 0), 0u)
      << ScreenDump();
  // The last interview's card and the heads-up bar went with the end.
  EXPECT_FALSE(PopupOpen());
  EXPECT_FALSE(ShowsAnyUnder("UIRoot/InGameUIPanel/"));
  EXPECT_EQ(Music(), "win");
  EXPECT_FALSE(MusicLoops());
}

TEST_F(PlayThroughTest, ACarelessGameLosesEarlyAndTheTitleStartsANewGameAfresh) {
  Click("Start");
  CloseCard();
  Click("Laptop");
  const std::vector<std::string> firstRoster = LaptopClients();
  ASSERT_EQ(firstRoster.size(), 4u) << ScreenDump();

  int actions = 0;
  while (!EndScreenShown()) {
    // The increment inside the assertion counts each pass and also bounds the loop: a 29th action
    // fails the test instead of letting it run on.
    ASSERT_LT(++actions, 29) << "a careless game should not last\n" << ScreenDump();
    // A match takes two clients, so a laptop showing only one has to be left for a search. The
    // roster is read only while client cards are on screen.
    if (ShowsAnyUnder(kClientCards) && LaptopClients().size() < 2) {
      Click("Back");
      Search();
    } else {
      ASSERT_NO_FATAL_FAILURE(MatchFirstTwoBlindly());
    }
    if (!EndScreenShown()) CloseCard();
  }

  // A failed match's loss ends the game before its day passes; leavers
  // end it after.
  const std::string day = TextAt("UIRoot/EndGameUIPanel/results/dayText");
  // If the twelfth action loses the game at once, the screen says day 12; if its leavers do, the
  // day has already passed and it says 13.
  EXPECT_TRUE(day == fmt::format("Day: {}", actions) || day == fmt::format("Day: {}", actions + 1)) << day;
  const std::string reputation = TextAt("UIRoot/EndGameUIPanel/results/reputationText");
  ASSERT_EQ(reputation.rfind("Reputation: ", 0), 0u) << reputation;
  // The prefix is 12 characters long, so "Reputation: -5" leaves "-5". The assertion above stops
  // the test before a shorter text could make substr or stoi throw.
  EXPECT_LE(std::stoi(reputation.substr(12)), 0);
  EXPECT_TRUE(Shows("Game Over"));
  EXPECT_TRUE(Shows(fmt::format("The agency's reputation ran out on day {}.", day.substr(5)))) << ScreenDump();
  EXPECT_FALSE(TextAt("UIRoot/EndGameUIPanel/lastActionText").empty());
  EXPECT_EQ(Music(), "lose");
  EXPECT_FALSE(MusicLoops());
  EXPECT_TRUE(LoggedStartingWith("Match: "));
  EXPECT_TRUE(LoggedStartingWith("REMOVING: "));
  EXPECT_TRUE(LoggedStartingWith("Finish: "));

  Click("Back to title");
  EXPECT_TRUE(Shows("Start"));
  EXPECT_FALSE(EndScreenShown());
  EXPECT_FALSE(ShowsAnyUnder("UIRoot/OfficeUIPanel/"));
  EXPECT_EQ(Music(), "bgm");
  EXPECT_TRUE(MusicLoops());

  Click("Start");
  EXPECT_EQ(TextAt(kHudDay), "day 1");
  EXPECT_EQ(TextAt(kHudReputation), "50");
  EXPECT_EQ(TextAt(kPopupHeading), "Day 0 Summary");
  CloseCard();
  EXPECT_FALSE(ShowsAnyUnder(kClientCards)) << "the new game starts in the office, not on the last one's laptop";
  Click("Laptop");
  const std::vector<std::string> secondRoster = LaptopClients();
  EXPECT_EQ(secondRoster.size(), 4u);
  EXPECT_NE(secondRoster, firstRoster);
}

TEST_F(PlayThroughTest, ClientsWhoLeaveGetAPageOfTheirOwnBeforeTheCardCloses) {
  Click("Start");
  CloseCard();
  Click("Phone");
  Click("Interview");
  // Read before anyone leaves, since the names and their order are what the leavers' page is
  // compared with below.
  const std::vector<std::string> starters = PhoneContacts();
  ASSERT_EQ(starters.size(), 4u);
  Click("Back");
  Click("Close");

  // A search spends the day on nobody: after six of them the four starting
  // clients have waited too long, and they all leave in the sixth one.
  for (int search = 1; search < 6; ++search) {
    Search();
    EXPECT_EQ(TextAt(kPopupAction), "You tried to find more clients");
    CloseCard();
  }
  EXPECT_EQ(TextAt(kHudReputation), "50");
  Search();
  EXPECT_EQ(TextAt(kPopupHeading), "Day 7 Summary");
  EXPECT_EQ(TextAt(kPopupAction), "You tried to find more clients");
  // The five earlier searches left the reputation at 50, so the drop of 20 comes with the four
  // departures.
  EXPECT_EQ(TextAt(kHudReputation), "30");

  PressOK();
  ASSERT_TRUE(PopupOpen()) << "the first press turns the page";
  EXPECT_EQ(TextAt(kPopupHeading), "Day 7 Summary");
  EXPECT_EQ(TextAt(kPopupAction), "The following people has left due to unsatisfactory service.");
  const std::string page = TextAt(kPopupResult);
  ASSERT_FALSE(page.empty());
  // The closing newline lets the loop find an end for the last name too. It also keeps start
  // within bounds: for "A x\nB y\n" it goes 0, 4, 8, which is the page's size.
  EXPECT_EQ(page.back(), '\n');
  size_t start = 0;
  for (const std::string& name : starters) {
    size_t end = page.find('\n', start);
    ASSERT_NE(end, std::string::npos) << page;
    std::string line = page.substr(start, end - start);
    // The space after the name keeps a short name from matching a longer one that begins with it.
    EXPECT_EQ(line.rfind(name + " ", 0), 0u) << line;
    EXPECT_GT(line.size(), name.size() + 1) << "each name has its ending";
    start = end + 1;
  }
  EXPECT_EQ(start, page.size()) << "one line per client who left";

  PressOK();
  EXPECT_FALSE(PopupOpen());
  EXPECT_EQ(Music(), "bgmLow");
}

TEST_F(PlayThroughTest, TheCreditsShowOverTheTitleAndLeadBack) {
  Click("Credits");
  EXPECT_TRUE(Shows("Credits"));
  EXPECT_FALSE(Shows("Start")) << "the title's menu is hidden behind the credits";
  EXPECT_TRUE(Shows("Matchmaker")) << "the title itself stays";

  Click("Back");
  // Checked by path, because the word "Credits" is also on the title's own menu and would be found
  // either way.
  EXPECT_FALSE(ShowsAnyUnder("UIRoot/CreditsUIPanel/"));
  EXPECT_TRUE(Shows("Start"));
  EXPECT_TRUE(Shows("Credits"));
  EXPECT_EQ(Music(), "bgm");
  EXPECT_TRUE(MusicLoops());
}

TEST_F(PlayThroughTest, TheOpenCardTakesEveryPressMeantForTheOfficeBeneath) {
  Click("Start");
  ASSERT_TRUE(PopupOpen());
  engine::Button* phone = engine::AutomationScript::FindButton("Phone");
  ASSERT_NE(phone, nullptr);
  // Tapping the button's position, rather than clicking it by name, lets whatever lies on top
  // there receive the press.
  Tap(engine::UIModule::Current().VisibleRectOf(phone->sceneObject()).center());
  EXPECT_FALSE(ShowsAnyUnder("UIRoot/PhoneUIPanel/"));
  EXPECT_TRUE(PopupOpen());

  CloseCard();
  // The same button opens the phone once the card is gone, which shows that the card was what held
  // the first tap back.
  Click("Phone");
  EXPECT_TRUE(ShowsAnyUnder("UIRoot/PhoneUIPanel/"));
}

TEST_F(PlayThroughTest, QuitEndsTheProgram) {
  // Checked beforehand so that the request seen afterwards can only come from the click.
  EXPECT_FALSE(engine().quitRequested());
  Click("Quit");
  EXPECT_TRUE(engine().quitRequested());
}

}  // namespace
