/*
 * Seeds the engine's random source, lets the client manager build rosters and checks the records
 * and log lines that come out. A test first authors its perks, sprite names and name lists, then
 * calls LoadGame, and only then touches the roster. Limits are checked on the single client inside
 * the seed loop, while sets and counters filled across the seeds are judged after it, for the ends
 * of a range and for proportions. The later tests narrow the perk masks or leave data out, to show
 * how generation copes.
 */
#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Enum.h"
#include "tests/game/RulesFixture.h"

namespace {

using engine::LogLevel;
using rulestest::RulesTest;
using Identity = ClientInfo::ClientIdentity;
using Layer = ClientInfo::ClientAppearanceType;

bool Contains(const std::vector<std::string>& list, const std::string& value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

// Sprite name stem for a layer drawn per skin tone: Layer::face with SkinTone::brown gives
// "face_brown".
std::string ToneKey(Layer layer, ClientInfo::SkinTone tone) {
  return engine::EnumName(layer) + "_" + engine::EnumName(tone);
}

class ClientGenerationTest : public RulesTest {
 protected:
  // Takes what stands before the first space, so a first name in the lists must hold no space
  // itself. Without a space, find gives npos and the whole name comes back.
  std::string FirstNameOf(const ClientInfo& c) const { return c.clientName.substr(0, c.clientName.find(' ')); }
};

// Sixteen categories of Default perks: every count of the feeling draw can
// be met, so the feelings follow the drawn counts exactly.
TEST_F(ClientGenerationTest, GeneratedClientsKeepTheirInvariantsOverManySeeds) {
  AddCategories(16);
  SetSprites(FullSpriteSet());
  SetNames();
  LoadGame();

  std::set<int> ages, selfCounts, feelingCounts, knownSelf, knownFeelings;
  std::map<Identity, int> identities;
  std::map<Identity, std::map<Identity, int>> orientations;
  int made = 0, withAccessories = 0;
  for (uint64_t seed = 1; seed <= 150; ++seed) {
    // Seeding right before the roster is built makes its clients repeatable: the seed named in a
    // failure's trace is enough to get the same client back.
    engine().random().Seed(seed);
    // Emptied per seed, so that infos holds this roster's lines and an equal line from an earlier
    // seed can't stand in for a missing one.
    ClearLog();
    clients->InitializeGame();
    for (int i = 0; i < 6; ++i) clients->AddNewClient();
    // InitializeGame gives four clients and the loop adds six. Over 150 seeds that makes 1500
    // clients, the sample behind the proportions at the end.
    ASSERT_EQ(clients->clientList.size(), 10u);
    auto infos = LogTexts(LogLevel::Info);

    for (size_t index = 0; index < clients->clientList.size(); ++index) {
      const ClientInfo& c = *clients->clientList[index];
      SCOPED_TRACE("seed " + std::to_string(seed) + ": " + c.ToString());
      ++made;
      EXPECT_EQ(c.clientId, int(index));
      EXPECT_TRUE(Contains(infos, c.ToString()));

      ++identities[c.identity];
      ++orientations[c.identity][c.orientation];
      std::string first = FirstNameOf(c);
      switch (c.identity) {
        case Identity::Male: EXPECT_TRUE(Contains(maleNames, first)); break;
        case Identity::Female: EXPECT_TRUE(Contains(femaleNames, first)); break;
        case Identity::NonBinary: EXPECT_TRUE(Contains(maleNames, first) || Contains(femaleNames, first)); break;
        default: ADD_FAILURE() << "identity " << int(c.identity);
      }
      // The surname starts one past the space: for "Ada Lovelace" the first name has 3 letters, so
      // it starts at 4. A name without a space would make substr start past the end and throw.
      EXPECT_TRUE(Contains(surnames, c.clientName.substr(first.size() + 1)));

      EXPECT_GE(c.age, 21);
      EXPECT_LE(c.age, 49);
      ages.insert(c.age);

      selfCounts.insert(int(c.selfPerks.size()));
      EXPECT_GE(c.selfPerks.size(), 2u);
      EXPECT_LE(c.selfPerks.size(), 5u);
      std::set<std::string> ownCategories, ownNames;
      for (auto* p : c.selfPerks) {
        ownCategories.insert(p->perkCategory);
        ownNames.insert(p->perkName);
      }
      // The set drops repeats, so its size equals the number of perks only while no two of them
      // share a category.
      EXPECT_EQ(ownCategories.size(), c.selfPerks.size()) << "own perks share a category";

      std::map<Affinity, int> kinds;
      std::set<std::string> feltCategories;
      for (auto& f : c.perkAffinities) {
        ++kinds[f.affinity];
        feltCategories.insert(f.perkData->perkCategory);
      }
      EXPECT_EQ(feltCategories.size(), c.perkAffinities.size()) << "two feelings about one category";
      EXPECT_GE(kinds[Affinity::Ideal], 1);
      EXPECT_LE(kinds[Affinity::Ideal], 3);
      EXPECT_GE(kinds[Affinity::Hate], 1);
      EXPECT_LE(kinds[Affinity::Hate], 3);
      EXPECT_LE(kinds[Affinity::Like], 5);
      EXPECT_LE(kinds[Affinity::Dislike], 5);
      // Reading kinds with [] above has put in all four keys, absent ones with 0. So the size is
      // 4, less 1 for Like and 1 for Dislike, which leaves Ideal and Hate. A feeling of some other
      // kind would make it 3.
      EXPECT_EQ(kinds.size() - kinds.count(Affinity::Like) - kinds.count(Affinity::Dislike), 2u);
      feelingCounts.insert(int(c.perkAffinities.size()));

      EXPECT_TRUE(c.showNumOfPerks[0] == 1 || c.showNumOfPerks[0] == 2) << c.showNumOfPerks[0];
      EXPECT_GE(c.showNumOfPerks[1], 2);
      EXPECT_LE(c.showNumOfPerks[1], 4);
      knownSelf.insert(c.showNumOfPerks[0]);
      knownFeelings.insert(c.showNumOfPerks[1]);
      EXPECT_EQ(c.satisfactionPoint, 3);

      for (Layer layer : {Layer::hair, Layer::face, Layer::eyes, Layer::nose, Layer::mouth, Layer::eyebrows, Layer::body}) {
        const std::string* sprite = c.clientAppearanceDict.find(layer);
        ASSERT_NE(sprite, nullptr) << engine::EnumName(layer);
        // Only face and body sprites carry the skin tone in their names; the other layers go by
        // the layer name alone.
        std::string key = (layer == Layer::face || layer == Layer::body) ? ToneKey(layer, c.skinTone) : engine::EnumName(layer);
        // rfind from position 0 is a starts-with test. The added underscore keeps a longer layer
        // name with the same beginning from passing.
        EXPECT_EQ(sprite->rfind(key + "_", 0), 0u) << *sprite << " for " << key;
      }
      // Accessories are the one optional layer, so a missing entry is no failure and only adds to
      // the share checked below.
      if (const std::string* accessory = c.clientAppearanceDict.find(Layer::accessories)) {
        ++withAccessories;
        EXPECT_EQ(accessory->rfind("accessories_", 0), 0u);
      }
      // Layers are filled in their value order.
      std::vector<Layer> order = c.clientAppearanceDict.keys();
      EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
    }
  }
  // The ends of every integer draw are reached, and only those.
  EXPECT_EQ(*ages.begin(), 21);
  EXPECT_EQ(*ages.rbegin(), 49);
  EXPECT_EQ(selfCounts, (std::set<int>{2, 3, 4, 5}));
  EXPECT_EQ(knownSelf, (std::set<int>{1, 2}));
  EXPECT_EQ(knownFeelings, (std::set<int>{2, 3, 4}));
  EXPECT_GE(*feelingCounts.begin(), 2);
  // At least one Ideal and one Hate give 2; at most 3 + 3 + 5 + 5 give 16. As feelings don't share
  // a category, sixteen categories are what it takes to reach that top.
  EXPECT_LE(*feelingCounts.rbegin(), 16);
  EXPECT_NEAR(withAccessories / double(made), 0.5, 0.05);
  // Identities come 42 : 42 : 15, the orientation from the identity's row.
  EXPECT_NEAR(identities[Identity::Male] / double(made), 42.0 / 99.0, 0.04);
  EXPECT_NEAR(identities[Identity::NonBinary] / double(made), 15.0 / 99.0, 0.03);
  EXPECT_GT(orientations[Identity::Male][Identity::Female], orientations[Identity::Male][Identity::Male] * 3);
  EXPECT_GT(orientations[Identity::Female][Identity::Male], orientations[Identity::Female][Identity::Female] * 3);
  // Of 1500 clients about 227 are expected to be NonBinary (15 in 99), and more than 150 of them
  // must be Pansexual.
  EXPECT_GT(orientations[Identity::NonBinary][Identity::Pansexual], made / 10);
  for (auto& [identity, row] : orientations)
    for (auto& [orientation, count] : row)
      EXPECT_TRUE(orientation == Identity::Male || orientation == Identity::Female || orientation == Identity::Bisexual ||
                  orientation == Identity::Pansexual)
          << engine::EnumName(orientation);
  EXPECT_TRUE(LogTexts(LogLevel::Warning).empty());
}

// Holds on to a list from the first game while a second one starts: the roster is replaced and
// counts from 0 again, but the shared pointers keep the old records readable.
TEST_F(ClientGenerationTest, ANewGameStartsTheIdentifiersAgainAndKeepsOldRecordsAlive) {
  AddCategories(8);
  SetSprites(FullSpriteSet());
  SetNames();
  LoadGame();
  clients->InitializeGame();
  auto shown = clients->GetAllClientsForUI();
  clients->AddNewClient();
  ASSERT_EQ(shown.size(), 4u);  // a list handed out is not the roster
  EXPECT_EQ(clients->clientList.size(), 5u);
  // Copied out as a string, so that a record rewritten in place by the second start would show as
  // a difference.
  std::string firstName = shown[0]->clientName;

  clients->InitializeGame();
  std::vector<int> ids;
  for (auto& c : clients->clientList) ids.push_back(c->clientId);
  EXPECT_EQ(ids, (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(shown[0]->clientName, firstName);  // the screen's record is still whole
  // One owner left means the manager has let go of the old record and only this list keeps it
  // alive.
  EXPECT_EQ(shown[0].use_count(), 1);
}

// Own perks need the Perk bit; a feeling needs all of its bits in the mask.
TEST_F(ClientGenerationTest, PerksAndFeelingsRespectTheRoleMasks) {
  // Shifting the masks by category gives each category all five masks once: in C1 the perk P4 gets
  // index (1 + 4) % 5 = 0, "Perk". Two of the five masks hold the Perk bit, so an own perk can be
  // found in any category.
  const char* masks[] = {"Perk", "Ideal, Hate", "Like, Dislike", "Perk, Like", "Hate"};
  for (int c = 0; c < 10; ++c)
    for (int p = 0; p < 5; ++p)
      AddPerk("C" + std::to_string(c) + "P" + std::to_string(p), "C" + std::to_string(c), masks[(c + p) % 5]);
  SetSprites(FullSpriteSet());
  SetNames();
  LoadGame();
  for (uint64_t seed = 1; seed <= 50; ++seed) {
    engine().random().Seed(seed);
    clients->InitializeGame();
    for (auto& c : clients->clientList) {
      for (auto* p : c->selfPerks) EXPECT_TRUE(Any(p->perkType & Affinity::Perk)) << p->perkName;
      // Comparing with the whole affinity, not with zero, asks for every bit of it. A "Like,
      // Dislike" perk felt as Ideal would leave 0 and fail.
      for (auto& f : c->perkAffinities)
        EXPECT_EQ(f.perkData->perkType & f.affinity, f.affinity)
            << f.perkData->perkName << " felt as " << engine::EnumName(f.affinity);
    }
  }
}

// Every perk allows only Like, so the Ideal and Hate counts can never be
// met; the draw must still end, with Like feelings only.
TEST_F(ClientGenerationTest, TheFeelingDrawEndsWhenNoCandidateFitsAWantedFeeling) {
  AddCategories(6, 2, "Perk, Like");
  SetSprites(FullSpriteSet());
  SetNames();
  LoadGame();
  std::set<size_t> counts;
  for (uint64_t seed = 1; seed <= 100; ++seed) {
    engine().random().Seed(seed);
    clients->InitializeGame();
    for (auto& c : clients->clientList) {
      counts.insert(c->perkAffinities.size());
      for (auto& f : c->perkAffinities) EXPECT_EQ(f.affinity, Affinity::Like);
    }
  }
  EXPECT_EQ(*counts.begin(), 0u);  // a Like count of 0 gives no feeling at all
  // Five is the top of the Like count, and six categories leave room for it.
  EXPECT_EQ(*counts.rbegin(), 5u);
}

TEST_F(ClientGenerationTest, ThinDataIsReportedOnceAndStillGivesValidClients) {
  // Three own-perk categories, no brown face, no male first names.
  ExpectError("usable as an own perk");
  ExpectError("face_brown");
  ExpectError("Data/maleName");
  AddCategories(3, 2, "Default");
  // The "Affinity" mask is every bit but Perk, so this category can feed feelings but not own
  // perks. That is why the error below counts 3 categories and not 4.
  AddPerk("Felt", "Feelings only", "Affinity");
  std::vector<std::string> sprites;
  // Drops the brown faces only. The brown bodies stay, so a brown client still has a body layer
  // below.
  for (auto& name : FullSpriteSet())
    if (name.rfind("face_brown", 0) != 0) sprites.push_back(name);
  SetSprites(sprites);
  SetNameList("Data/femaleName", femaleNames);
  SetNameList("Data/surnames", surnames);
  LoadGame();

  for (uint64_t seed = 1; seed <= 40; ++seed) {
    engine().random().Seed(seed);
    clients->InitializeGame();
    for (auto& c : clients->clientList) {
      EXPECT_GE(c->selfPerks.size(), 2u);
      // Own perks don't share a category, so three usable categories cap a client at 3 where full
      // data allows 5.
      EXPECT_LE(c->selfPerks.size(), 3u);
      bool brown = c->skinTone == ClientInfo::SkinTone::brown;
      // Holds in both directions: brown clients lack the face, and clients of another tone must
      // have one.
      EXPECT_EQ(c->clientAppearanceDict.find(Layer::face) == nullptr, brown);
      EXPECT_NE(c->clientAppearanceDict.find(Layer::body), nullptr);
      EXPECT_FALSE(c->clientName.empty());
      // A leading space would mean that the missing male list had left an empty first name in
      // front of the surname.
      EXPECT_NE(c->clientName.front(), ' ');
    }
  }
  // The whole list is compared, so order and number count too: 160 clients are made over 40 seeds,
  // yet each gap in the data is reported once.
  auto errors = LogTexts(LogLevel::Error);
  EXPECT_EQ(errors, (std::vector<std::string>{
                        "NameLibrary: the name list 'Data/maleName' is missing, so no name can be drawn from it",
                        "ClientManager: only 3 perk categories hold a perk usable as an own perk, but a client may ask "
                        "for 5; clients get fewer own perks",
                        "ClientManager: no sprite name contains 'face_brown', so clients who need that layer are drawn "
                        "without it"}));
}

}  // namespace
