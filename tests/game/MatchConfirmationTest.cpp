// The match confirmation and the partner list show what the player has
// learned of a pair, and nothing else: a table of reveal states of one
// pair, on the shipped game.

#include <array>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/ClientManager.h"
#include "game/GameManager.h"
#include "game/ui/ClientSelect.h"
#include "game/ui/ClientUIPoolableObject.h"
#include "game/ui/LaptopUIPanel.h"
#include "game/ui/MatchConfirmation.h"
#include "korvane/presentation/UIManager.h"
#include "tests/game/PlayFixture.h"

namespace {

using Identity = ClientInfo::ClientIdentity;

class MatchConfirmationTest : public playtest::PlayTest {
 protected:
  // Makes a new PerkData on each call, even for a name used before. Ana's feeling about Night Owl
  // and Ben's perk Night Owl are therefore two objects that share only their name, and the hits
  // expected below depend on the names matching.
  PerkData* Perk(const char* name) {
    perks_.emplace_back();
    perks_.back().perkName = name;
    return &perks_.back();
  }
  // Owns the perks the two clients point to. Adding at the end of a deque leaves earlier elements
  // where they are, so pointers already handed out by Perk stay valid; a vector could move them.
  std::deque<PerkData> perks_;
};

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST_F(MatchConfirmationTest, ShowsOnlyWhatWasLearnedAndTheKnownHitsWithTheirPoints) {
  GameManager& game = *GameManager::instance();
  game.InitializeGame();
  auto* laptop = Korvane::Toolbox::Instance()->GetManager<Korvane::UIManager>()->GetPanel<LaptopUIPanel>();
  MatchConfirmation& sheet = *laptop->matchConfirmation;

  // Ana: the perks Vegan and Smoker; she idealises Night Owl, hates Karaoke
  // and likes Cats. Ben: the perks Night Owl and Karaoke; he hates Vegan and
  // likes Cats.
  auto ana = std::make_shared<ClientInfo>(*game.clientManager->clientList.at(0));
  // Both clients are copies of dealt ones, so the list must hold at least two. Whatever is not
  // overwritten below keeps its dealt value.
  auto ben = std::make_shared<ClientInfo>(*game.clientManager->clientList.at(1));
  ana->clientName = "Ana Lind", ana->identity = Identity::Female, ana->orientation = Identity::Male;
  ben->clientName = "Ben Ruiz", ben->identity = Identity::Male, ben->orientation = Identity::Female;
  // Order matters in these lists, because the reveal counts run from the front: one feeling seen
  // of Ana means Night Owl, two add Karaoke.
  ana->selfPerks = {Perk("Vegan"), Perk("Smoker")};
  ana->perkAffinities = {{Perk("Night Owl"), Affinity::Ideal}, {Perk("Karaoke"), Affinity::Hate},
                         {Perk("Cats"), Affinity::Like}};
  ben->selfPerks = {Perk("Night Owl"), Perk("Karaoke")};
  ben->perkAffinities = {{Perk("Vegan"), Affinity::Hate}, {Perk("Cats"), Affinity::Like}};

  struct Case {
    const char* what;
    // How many own perks are seen, then how many feelings. {0, 2} for Ana reveals no perk but her
    // first two feelings.
    std::array<int32_t, 2> anaSeen, benSeen;
    std::vector<std::string> anaShows, benShows, forLines, againstLines;
    std::string sum;  // the start of the line under them
    bool hit, clash;  // Ben's mark on Ana's partner list
  };
  // A pair starts at 10 and each known hit adds its points. The last row gives 10 + 6 + 4 + 3 - 6
  // - 6 = 11. The unlearned count is perks plus feelings still hidden: 2 + 3 = 5 for Ana and 2 + 2
  // = 4 for Ben at the start.
  const Case cases[] = {
      {"nothing learned", {0, 0}, {0, 0},
       {"Nothing learned yet", "? 5 not learned yet"}, {"Nothing learned yet", "? 4 not learned yet"}, {}, {},
       "Nothing you know links them yet: a pair starts at 10, a match needs 15.", false, false},
      {"her ideal, not yet his perk", {0, 1}, {0, 0},
       {"Ideal: Night Owl", "? 4 not learned yet"}, {"Nothing learned yet"}, {}, {},
       "Nothing you know links them yet", false, false},
      {"her ideal and his perk", {0, 1}, {1, 0},
       {"Ideal: Night Owl"}, {"Perks: Night Owl", "? 3 not learned yet"}, {"+6 Ana idealises Night Owl; Ben has it"}, {},
       "What you know adds up to 16; a match needs 15.", true, false},
      {"her hate of his second perk too", {0, 2}, {2, 0},
       {"Ideal: Night Owl", "Hates: Karaoke"}, {"Perks: Night Owl, Karaoke"},
       {"+6 Ana idealises Night Owl; Ben has it"}, {"-6 Ana hates Karaoke; Ben has it"},
       "What you know adds up to 10; a match needs 15.", true, true},
      {"everything: shared likes and his hate of her perk", {2, 3}, {2, 2},
       {"Perks: Vegan, Smoker", "Likes: Cats", "Everything known"}, {"Hates: Vegan", "Likes: Cats", "Everything known"},
       {"+6 Ana idealises Night Owl; Ben has it", "+4 Ana likes Cats, as Ben does", "+3 Ben likes Cats, as Ana does"},
       {"-6 Ana hates Karaoke; Ben has it", "-6 Ben hates Vegan; Ana has it"},
       "What you know adds up to 11; a match needs 15.", true, true},
  };
  // The same two clients serve every row; only their reveal counts change, so the sheet must be
  // filled afresh each time it is opened.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ana->showNumOfPerks = c.anaSeen;
    ben->showNumOfPerks = c.benSeen;
    laptop->ShowPanel();
    laptop->ConfirmMatch(ana, ben);
    engine().Step();
    const std::string anaText = sheet.clientKnownText->text, benText = sheet.partnerKnownText->text;
    for (const std::string& s : c.anaShows) EXPECT_TRUE(Has(anaText, s)) << anaText << " lacks " << s;
    for (const std::string& s : c.benShows) EXPECT_TRUE(Has(benText, s)) << benText << " lacks " << s;
    // Nothing not yet learned is named anywhere on the sheet.
    const std::string all = anaText + benText + sheet.forText->text + sheet.againstText->text + sheet.fitText->text;
    // The loops stop at the list's size as well as at the reveal count, so a count larger than the
    // list cannot read past its end.
    auto seen = [](const ClientInfo& who, const std::string& name) {
      for (int i = 0; i < who.showNumOfPerks[0] && i < int(who.selfPerks.size()); ++i)
        if (who.selfPerks[size_t(i)]->perkName == name) return true;
      for (int i = 0; i < who.showNumOfPerks[1] && i < int(who.perkAffinities.size()); ++i)
        if (who.perkAffinities[size_t(i)].perkData->perkName == name) return true;
      return false;
    };
    // A name counts as learned if either client has revealed it. In the second row Night Owl is
    // known from Ana and is skipped here; that Ben's side does not give it away rests on his
    // expected "Nothing learned yet".
    for (const char* name : {"Vegan", "Smoker", "Night Owl", "Karaoke", "Cats"})
      if (!seen(*ana, name) && !seen(*ben, name)) EXPECT_FALSE(Has(all, name)) << name << " was never learned";
    // An empty list gives an empty string without the heading. The comparison is exact, so an
    // extra line or a different order fails too.
    auto lines = [](const std::string& heading, const std::vector<std::string>& l) {
      std::string out = heading;
      for (const std::string& s : l) out += "\n" + s;
      return l.empty() ? std::string() : out;
    };
    EXPECT_EQ(sheet.forText->text, lines("For them:", c.forLines));
    EXPECT_EQ(sheet.againstText->text, lines("Against them:", c.againstLines));
    EXPECT_EQ(sheet.forText->sceneObject()->activeSelf(), !c.forLines.empty());
    EXPECT_EQ(sheet.againstText->sceneObject()->activeSelf(), !c.againstLines.empty());
    // Searching backwards from position 0 can only match at the very start, so this is a prefix
    // check; the rest of the line is left open.
    EXPECT_EQ(sheet.fitText->text.rfind(c.sum, 0), 0u) << sheet.fitText->text;

    // Ana's partner list marks Ben by what is known between them.
    laptop->CloseConfirmation();
    // Ana is in the list passed for her own partners, yet the first row must be Ben: she is not to
    // be offered to herself.
    laptop->clientSelectUI->ShowMatches(ana, {ana, ben});
    engine().Step();
    auto* row = laptop->clientSelectUI->poolableObjectManager->sceneObject()->children().at(0)
                    ->GetComponent<ClientUIPoolableObject>();
    ASSERT_EQ(row->clientNameTMP->text, "Ben Ruiz");
    EXPECT_EQ(row->pairMark->sceneObject()->activeSelf(), c.hit || c.clash);
    // With neither a known hit nor a known clash the text must be empty as well as the mark
    // hidden, so a reused row keeps no old mark.
    EXPECT_EQ(row->pairMark->text, c.hit && c.clash ? "Hit and clash" : c.hit ? "Known hit" : c.clash ? "Known clash" : "");
  }
}

}  // namespace
