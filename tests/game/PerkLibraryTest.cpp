/*
 * Builds small perk catalogues and checks how the library loads them, finds perks by name and
 * draws them by role and category. Each test adds its perks first, and LoadGame() then reads them
 * in that order; their asset paths, perks/p0, perks/p1 and so on, follow it too and appear in the
 * errors. Tests that compare whole lists of warnings clear the log after loading, so that only
 * their own calls are counted.
 */
#include <set>
#include <string>
#include <vector>

#include "tests/game/RulesFixture.h"

namespace {

using engine::LogLevel;
using rulestest::RulesTest;

// Gives the names as authored, blanks included, in the order of the input; the entries must not be
// null.
std::vector<std::string> NamesOf(const std::vector<PerkData*>& perks) {
  std::vector<std::string> out;
  for (auto* p : perks) out.push_back(p->perkName);
  return out;
}

class PerkLibraryTest : public RulesTest {
 protected:
  void SetUp() override {
    RulesTest::SetUp();
    SetNames();
    SetSprites(FullSpriteSet());
    // These catalogues are far too small for client generation, which says so.
    ExpectError("usable as an own perk");
  }
  // Keeps only messages that begin with the library's own prefix, so the client generation error
  // expected in SetUp does not disturb the counts. Searching backwards from position 0 can match
  // only at the start of the text.
  std::vector<std::string> CatalogueErrors() const {
    std::vector<std::string> out;
    for (auto& e : LogTexts(LogLevel::Error))
      if (e.rfind("PerkLibrary:", 0) == 0) out.push_back(e);
    return out;
  }
};

TEST_F(PerkLibraryTest, DrawsByRoleNeedOneSharedBit) {
  AddPerk("Jogger", "Sport", "Perk");
  AddPerk("Couch", "Sport", "Like");
  AddPerk("Anything", "Music", "Default");
  LoadGame();

  // Roles are sets of bits, and one bit in common is enough: Couch is drawn for Like | Hate though
  // it has only Like. Affinity::Affinity finds Couch and not Jogger, so it covers Like but not
  // Perk.
  for (int i = 0; i < 50; ++i) {
    EXPECT_EQ(perks->GetRandomPerk(Affinity::Perk, "Sport")->perkName, "Jogger");
    EXPECT_EQ(perks->GetRandomPerk(Affinity::Affinity, "Sport")->perkName, "Couch");
    EXPECT_EQ(perks->GetRandomPerk(Affinity::Like | Affinity::Hate, "Sport")->perkName, "Couch");
  }
  // A perk authored as "Default" shares a bit with each role listed here, so it is drawn for all
  // of them.
  for (Affinity role : {Affinity::Perk, Affinity::Ideal, Affinity::Like, Affinity::Dislike, Affinity::Hate,
                        Affinity::Affinity, Affinity::Default})
    EXPECT_EQ(perks->GetRandomPerk(role, "Music")->perkName, "Anything") << engine::EnumName(role);

  ClearLog();
  // Sport exists but neither of its perks has Hate, while Cooking does not exist at all; both give
  // null and the same form of warning.
  EXPECT_EQ(perks->GetRandomPerk(Affinity::Hate, "Sport"), nullptr);
  EXPECT_EQ(perks->GetRandomPerk(Affinity::Perk, "Cooking"), nullptr);
  EXPECT_EQ(LogTexts(LogLevel::Warning),
            (std::vector<std::string>{"No perk exist in the following category and affinity! PerkType: Hate, Category: Sport",
                                      "No perk exist in the following category and affinity! PerkType: Perk, Category: Cooking"}));
}

TEST_F(PerkLibraryTest, EverySuitablePerkOfACategoryIsDrawn) {
  AddPerk("A", "Food", "Perk");
  AddPerk("B", "Food", "Hate");
  AddPerk("C", "Food", "Perk, Hate");
  AddPerk("D", "Food", "Perk");
  LoadGame();
  std::multiset<std::string> seen;
  // Three of the four perks suit, so each should come up about 1000 times in 3000 draws. The
  // standard deviation is about 26, which makes the tolerance of 100 nearly four of them. C has
  // two roles but must not be drawn more often for it.
  for (int i = 0; i < 3000; ++i) seen.insert(perks->GetRandomPerk(Affinity::Perk, "Food")->perkName);
  EXPECT_EQ(seen.count("B"), 0u);
  for (const char* name : {"A", "C", "D"}) EXPECT_NEAR(double(seen.count(name)), 1000.0, 100.0) << name;
}

TEST_F(PerkLibraryTest, OnePerkPerRemainingCategoryInCatalogueOrder) {
  AddPerk("A1", "Alpha");
  AddPerk("B1", "Beta");
  AddPerk("A2", "Alpha");
  AddPerk("G1", "Gamma");
  LoadGame();
  // A category takes its place from its first perk, so the later A2 adds no second Alpha.
  EXPECT_EQ(perks->perkCategories, (std::vector<std::string>{"Alpha", "Beta", "Gamma"}));

  struct Case {
    std::vector<std::string> skip;
    std::vector<std::string> categories;
  };
  // The order of the skipped names does not matter, and a repeated or unknown one changes nothing
  // further.
  const Case cases[] = {
      {{}, {"Alpha", "Beta", "Gamma"}},
      {{"Beta"}, {"Alpha", "Gamma"}},
      {{" Beta "}, {"Alpha", "Gamma"}},  // compared trimmed
      {{"Gamma", "Alpha"}, {"Beta"}},
      {{"Delta"}, {"Alpha", "Beta", "Gamma"}},
      {{"Alpha", "Alpha"}, {"Beta", "Gamma"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(rulestest::Joined(c.skip, ","));
    // Alpha has two perks to pick from, so the draw is repeated; only the categories are compared,
    // and they must not depend on the pick.
    for (int i = 0; i < 10; ++i) {
      std::vector<std::string> got;
      for (auto* p : perks->GetAllCategoryRandomPerk(Affinity::Perk, c.skip)) got.push_back(p->perkCategory);
      EXPECT_EQ(got, c.categories);
    }
  }
}

TEST_F(PerkLibraryTest, NamesAndCategoriesAreTrimmedOfBlanks) {
  AddPerk(" Solo ", "  Music ");
  AddPerk("Band", "Music");
  LoadGame();
  // The dictionary's keys are trimmed, and "  Music " and "Music" become one category.
  EXPECT_EQ(perks->perkDictionary.keys(), (std::vector<std::string>{"Solo", "Band"}));
  EXPECT_EQ(perks->perkCategories, (std::vector<std::string>{"Music"}));
  ASSERT_NE(perks->GetPerk("Solo"), nullptr);
  EXPECT_EQ(perks->GetPerk("Solo")->perkName, " Solo ");  // the record itself stays as authored
  // The blank-authored category is still drawn for its trimmed name.
  EXPECT_EQ(NamesOf(perks->GetAllInCategory("Music")), (std::vector<std::string>{" Solo ", "Band"}));
  std::set<std::string> drawn;
  for (int i = 0; i < 100; ++i) drawn.insert(perks->GetRandomPerk(Affinity::Perk, "Music")->perkName);
  EXPECT_EQ(drawn, (std::set<std::string>{" Solo ", "Band"}));
}

TEST_F(PerkLibraryTest, ADuplicateNameSkipsThatAssetOnly) {
  ExpectError("'Twin'");
  AddPerk("Twin", "First");
  // The perk loaded first keeps the name. The skipped one leaves no trace: its category "Second"
  // is missing from the list below, and loading goes on to "After".
  AddPerk(" Twin", "Second");  // perks/p1, the same name once trimmed
  AddPerk("After", "Third");
  LoadGame();
  auto errors = CatalogueErrors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "PerkLibrary: the perk name 'Twin' of 'perks/p1' is already used by 'perks/p0'; 'perks/p1' is skipped");
  EXPECT_EQ(perks->perkDictionary.keys(), (std::vector<std::string>{"Twin", "After"}));
  EXPECT_EQ(perks->GetPerk("Twin")->perkCategory, "First");
  EXPECT_EQ(perks->perkCategories, (std::vector<std::string>{"First", "Third"}));
}

TEST_F(PerkLibraryTest, APerkWithATextLongerThanItMayBeIsSkipped) {
  ExpectError("is skipped");
  AddPerk(std::string(65, 'n'), "First");
  AddPerk("Fine", std::string(65, 'c'));
  // Both texts are exactly at the limit of 64 bytes, so this perk is kept; in the two before it,
  // one text of 65 bytes is enough to skip the whole perk.
  AddPerk(std::string(64, 'n'), std::string(64, 'c'));
  AddPerk("After", "Third");
  LoadGame();
  auto errors = CatalogueErrors();
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[0], "PerkLibrary: the perk 'perks/p0' has a name of 65 bytes, more than the 64 it may have; it is skipped");
  EXPECT_EQ(errors[1], "PerkLibrary: the perk 'perks/p1' has a category of 65 bytes, more than the 64 it may have; it is skipped");
  EXPECT_EQ(perks->perkDictionary.keys(), (std::vector<std::string>{std::string(64, 'n'), "After"}));
}

TEST_F(PerkLibraryTest, AnUnknownNameGivesNoneAndAWarning) {
  AddPerk("Known", "Any");
  LoadGame();
  ClearLog();
  EXPECT_EQ(perks->GetPerk("Unknown"), nullptr);
  // Unlike the categories to skip in GetAllCategoryRandomPerk, the name asked for is not trimmed,
  // and the warning quotes it with its blank.
  EXPECT_EQ(perks->GetPerk(" Known"), nullptr);  // the key is exact
  EXPECT_EQ(LogTexts(LogLevel::Warning), (std::vector<std::string>{"PerkLibrary: there is no perk named 'Unknown'",
                                                                   "PerkLibrary: there is no perk named ' Known'"}));
  // An unknown category gives an empty list, not an error to handle. This comes after the warnings
  // are compared, so nothing it might log counts there.
  EXPECT_TRUE(perks->GetAllInCategory("Nothing").empty());
}

}  // namespace
