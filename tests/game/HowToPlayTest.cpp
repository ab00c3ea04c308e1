// How to play, from the title and from the pause menu, and a page that
// tells the rules the game is tuned with.

#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "engine/scene/SceneObject.h"
#include "engine/ui/Text.h"
#include "game/ClientManager.h"
#include "game/DayManager.h"
#include "game/GameManager.h"
#include "game/ui/HowToPlayUIPanel.h"
#include "korvane/presentation/UIManager.h"
#include "tests/game/PlayFixture.h"

namespace {

// Both tests reach the page through the UI manager's panel lookup, which works whether or not the
// page is on screen. That lets the rules test read its text without opening it.
class HowToPlayTest : public playtest::PlayTest {
 protected:
  HowToPlayUIPanel& Page() const {
    return *Korvane::Toolbox::Instance()->GetManager<Korvane::UIManager>()->GetPanel<HowToPlayUIPanel>();
  }
  // Asks for the whole chain of parents to be active, so a page switched on beneath a hidden
  // parent does not count as shown.
  bool PageShown() const { return Page().sceneObject()->activeInHierarchy(); }
  // The page's whole text, scrolled or not.
  std::string PageText() const {
    std::string all;
    // The line break after each text keeps a rule from being found by accident across the end of
    // one text and the start of the next.
    for (const engine::Text* t : Page().sceneObject()->GetComponentsInChildren<engine::Text>(true)) all += t->text + "\n";
    return all;
  }
};

TEST_F(HowToPlayTest, OpensFromTheTitleAndThePauseMenuAndLeadsBackToEither) {
  Click("How to play");
  EXPECT_TRUE(PageShown());
  EXPECT_TRUE(Shows("What makes a match"));
  Click("Back");
  EXPECT_FALSE(PageShown());
  EXPECT_TRUE(Shows("Start"));

  Click("Start");
  CloseCard();
  Click("Menu");
  Click("How to play");
  EXPECT_TRUE(PageShown());
  Click("Back");
  EXPECT_FALSE(PageShown());
  EXPECT_TRUE(Shows("Paused")) << "the menu is there again";
}

// Every number the page gives is the one the shipped game plays by.
TEST_F(HowToPlayTest, ThePageTellsTheRulesTheGameIsTunedWith) {
  GameManager& game = *GameManager::instance();
  const ClientManager& clients = *game.clientManager;
  const std::string page = PageText();
  // The page quotes the base value plus one increment. With the tuning of 5 and 3 and an increment
  // of 1, an ideal reads 6 and a like 4.
  const int ideal = clients.idealHatePoint + clients.incrementalMatchingPerks;
  const int like = clients.likeDislikePoint + clients.incrementalMatchingPerks;
  const int sharedLike = clients.matchingAffinityLevel1 + clients.incrementalMatchingPerks;
  const int sharedIdeal = clients.matchingAffinityLevel2 + clients.incrementalMatchingPerks;
  const std::vector<std::string> rules = {
      fmt::format("You have thirty days, four clients to start with and 50 reputation"),
      fmt::format("A pair that fits starts at 10 and needs {0}.", game.matchmakePointReq),
      fmt::format("An ideal that meets the partner's perk adds {0}, a like {1}; a dislike takes {1} away, a hate {0}.",
                  ideal, like),
      fmt::format("(3 for a like or dislike, 5 for an ideal or hate)"),
      fmt::format("Each further hit of the same sign counts {0} more.", clients.incrementalMatchingPerks),
      fmt::format("A good pair earns {0} reputation, a bad one costs {1}.", game.successRep, game.failRep),
      fmt::format("cost {0} reputation", GameManager::kLeavingReputationCost),
      "two matches earn a heart, three two hearts and four all three",
      fmt::format("The game ends on day {0}", game.dayManager->endGameDay),
  };
  // A rule is looked for as an exact piece of the page text, so a change of wording fails as
  // surely as a change of number. Each missing rule is reported, not just the first.
  for (const std::string& rule : rules) EXPECT_NE(page.find(rule), std::string::npos) << rule;
  // Some sentences above have their numbers written out instead of formatted in, such as "3 for a
  // like or dislike". These checks tie them to the tuning: 2 + 1 gives 3 and 4 + 1 gives 5, so a
  // retune fails here even if the page text stays the same.
  EXPECT_EQ(sharedLike, 3);
  EXPECT_EQ(sharedIdeal, 5);
  EXPECT_EQ(game.dayManager->endGameDay, 30);
  EXPECT_EQ(clients.startingClientCount, 4);
  EXPECT_EQ((std::vector<int>{game.oneHeartMatches, game.twoHeartMatches, game.threeHeartMatches}),
            (std::vector<int>{2, 3, 4}));
}

}  // namespace
