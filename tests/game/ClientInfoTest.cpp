/*
 * Pins down the client and perk records, the text their enumerations turn into, and the loading of
 * perk assets. The ClientModelTest cases build records on the stack and need no running engine,
 * while the PerkAssetTest cases load through the engine's resources on the shipped files. Clients
 * and feelings hold plain pointers to PerkData, so a test keeps its perks in named variables that
 * outlive the client's use. Other code and authored files depend on the exact names and numbers
 * checked here.
 */
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "engine/core/Enum.h"
#include "game/Affinity.h"
#include "game/ClientInfo.h"
#include "game/PerkAffinity.h"
#include "game/PerkAsset.h"
#include "game/PerkData.h"
#include "tests/support/ShippedGameFixture.h"

namespace {

using Identity = ClientInfo::ClientIdentity;

// Returned by value, so the caller must store it before handing its address to a client.
PerkData Perk(const std::string& name, Affinity type = Affinity::Default) {
  PerkData perk;
  perk.perkName = name;
  perk.perkCategory = "Test";
  perk.perkType = type;
  return perk;
}

TEST(ClientModelTest, ConstructionDefaults) {
  PerkData perk;
  EXPECT_EQ(perk.perkType, Affinity::Default);
  // 31 is 1 + 2 + 4 + 8 + 16, all five bits: a perk without an authored type may serve as an own
  // perk and for any feeling.
  EXPECT_EQ(int(perk.perkType), 31);

  ClientInfo client;
  EXPECT_EQ(client.clientId, 0);
  EXPECT_EQ(client.clientName, "");
  EXPECT_EQ(client.age, 0);
  // 0 is no declared identity. It marks a client not yet filled in and is written as the plain
  // number.
  EXPECT_EQ(int(client.identity), 0);
  EXPECT_EQ(int(client.orientation), 0);
  EXPECT_TRUE(client.selfPerks.empty());
  EXPECT_TRUE(client.perkAffinities.empty());
  EXPECT_EQ(client.showNumOfPerks[0], 0);
  EXPECT_EQ(client.showNumOfPerks[1], 0);
  EXPECT_EQ(client.satisfactionPoint, 0);
  EXPECT_EQ(client.skinTone, ClientInfo::SkinTone::black);
  EXPECT_TRUE(client.clientAppearanceDict.empty());
}

// Index 0 compares the first shown count with the own perks, index 1 the second count with the
// feelings. Any other index tried here answers true.
TEST(ClientModelTest, ShowedAllPerksComparesTheRevealedCountWithEachList) {
  PerkData a = Perk("A"), b = Perk("B"), c = Perk("C"), d = Perk("D");
  ClientInfo fresh;
  // Empty lists count as fully shown, since 0 of 0 are revealed; 2 and -1 name no list at all.
  for (int index : {0, 1, 2, -1}) EXPECT_TRUE(fresh.showedAllPerks(index)) << index;

  ClientInfo client;
  client.selfPerks = {&a, &b, &c};
  client.perkAffinities = {PerkAffinity(&d, Affinity::Hate)};
  struct Case {
    int shownPerks, shownFeelings;
    bool allPerks, allFeelings;
  };
  // The two counts are judged apart, and a count beyond its list still means all: with 2 and 2
  // shown, two of three own perks are not enough, while two are more than the single feeling.
  for (Case k : {Case{0, 0, false, false}, Case{2, 0, false, false}, Case{3, 0, true, false},
                 Case{4, 1, true, true}, Case{2, 2, false, true}}) {
    SCOPED_TRACE(fmt::format("shown {0}/{1}", k.shownPerks, k.shownFeelings));
    client.showNumOfPerks = {k.shownPerks, k.shownFeelings};
    EXPECT_EQ(client.showedAllPerks(0), k.allPerks);
    EXPECT_EQ(client.showedAllPerks(1), k.allFeelings);
    EXPECT_TRUE(client.showedAllPerks(2));
  }
}

TEST(ClientModelTest, ToStringWritesDeclaredNamesAndABarAfterEveryPerk) {
  PerkData a = Perk("Kindness"), b = Perk("Night Owl"), c = Perk("Smoker");
  ClientInfo client;
  client.clientName = "Ada Lovelace";
  client.age = 36;
  client.identity = Identity::Female;
  client.orientation = Identity::Bisexual;
  client.selfPerks = {&a, &b};
  client.perkAffinities = {PerkAffinity(&c, Affinity::Hate)};
  EXPECT_EQ(client.ToString(),
            "ClientName: Ada Lovelace, Identity: Female, Orientation: Bisexual, Age: 36,  Perks: "
            "Kindness|Night Owl|, Affinity: Smoker|");

  ClientInfo bare;
  bare.clientName = "Bo Li";
  bare.age = -1;
  bare.identity = Identity::NonBinary;
  // 1 | 4 is 5, a mix without a name of its own, so it is written as its parts, joined by a comma.
  bare.orientation = Identity::Male | Identity::NonBinary;
  EXPECT_EQ(bare.ToString(),
            "ClientName: Bo Li, Identity: NonBinary, Orientation: Male, NonBinary, Age: -1,  Perks: , Affinity: ");
  EXPECT_EQ(ClientInfo().ToString(), "ClientName: , Identity: 0, Orientation: 0, Age: 0,  Perks: , Affinity: ");
}

// Copying takes the affinity by value and the perk by address, so changing the copy's affinity
// leaves the original alone while both still point at the same perk.
TEST(ClientModelTest, PerkAffinityIsACopiedPairSharingThePerk) {
  PerkData perk = Perk("Cat Person");
  PerkAffinity feeling(&perk, Affinity::Ideal);
  PerkAffinity copy = feeling;
  copy.affinity = Affinity::Dislike;
  EXPECT_EQ(feeling.affinity, Affinity::Ideal);
  EXPECT_EQ(copy.perkData, &perk);
}

TEST(ClientModelTest, EnumerationsAreWrittenByTheirDeclaredNames) {
  struct Case {
    int value;
    const char* affinity;
    const char* identity;
  };
  // A value with its own name takes that name, even when it is a mix: 7 is Pansexual, 30 is
  // Affinity. Otherwise it is split into declared flags, and if a bit remains uncovered the whole
  // value is written as a number. So 62, which is 30 + 32, becomes "62" and not "Affinity" with a
  // rest.
  const std::vector<Case> cases = {
      {0, "0", "0"},
      {1, "Perk", "Male"},
      {2, "Ideal", "Female"},
      {3, "Perk, Ideal", "Bisexual"},
      {4, "Like", "NonBinary"},
      {5, "Perk, Like", "Male, NonBinary"},
      {6, "Ideal, Like", "Female, NonBinary"},
      {7, "Perk, Ideal, Like", "Pansexual"},
      {8, "Dislike", "8"},
      {15, "Perk, Ideal, Like, Dislike", "15"},
      {16, "Hate", "16"},
      {24, "Dislike, Hate", "24"},
      {30, "Affinity", "30"},
      {31, "Default", "31"},
      {32, "32", "32"},
      {62, "62", "62"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(engine::EnumName(Affinity(c.value)), c.affinity);
    EXPECT_EQ(engine::EnumName(Identity(c.value)), c.identity);
    // Formatting through fmt must give the same text as EnumName, since messages are built both
    // ways.
    EXPECT_EQ(fmt::format("{0}", Affinity(c.value)), c.affinity);
  }

  using Layer = ClientInfo::ClientAppearanceType;
  const std::vector<std::pair<Layer, const char*>> layers = {
      {Layer::hair, "hair"}, {Layer::face, "face"},         {Layer::eyes, "eyes"}, {Layer::nose, "nose"},
      {Layer::mouth, "mouth"}, {Layer::eyebrows, "eyebrows"}, {Layer::body, "body"}, {Layer::accessories, "accessories"}};
  for (size_t i = 0; i < layers.size(); ++i) {
    // The position in this list doubles as the expected value, so a layer added or moved in the
    // enumeration must be placed here to match.
    EXPECT_EQ(int(layers[i].first), int(i));
    EXPECT_EQ(engine::EnumName(layers[i].first), layers[i].second);
  }
  EXPECT_EQ(engine::EnumName(ClientInfo::SkinTone::black), "black");
  EXPECT_EQ(engine::EnumName(ClientInfo::SkinTone::brown), "brown");
  // Made from the number, so this pins white to the value 2 as well as to its name.
  EXPECT_EQ(engine::EnumName(ClientInfo::SkinTone(2)), "white");
}

TEST(ClientModelTest, PerkTypesAreReadByNameAsAuthored) {
  EXPECT_EQ(engine::EnumParse<Affinity>("Perk, Like"), Affinity::Perk | Affinity::Like);
  EXPECT_EQ(engine::EnumParse<Affinity>("Affinity"), Affinity(30));
  // The four feelings add up to 2 + 4 + 8 + 16 = 30, the same value that the single name Affinity
  // stands for.
  EXPECT_EQ(engine::EnumParse<Affinity>("Ideal, Like, Dislike, Hate"), Affinity::Affinity);
  // An unknown name gives no value at all, which a reader can tell apart from a type of 0.
  EXPECT_EQ(engine::EnumParse<Affinity>("Purr"), std::nullopt);
}

// Perk assets --------------------------------------------------------------

class PerkAssetTest : public testsupport::ShippedGameTest {};

TEST_F(PerkAssetTest, EveryShippedPerkFileLoads) {
  std::vector<std::string> files = engine().resources().ListFiles(".asset.json");
  int perks = 0;
  for (const std::string& file : files) {
    if (file.rfind("perks/", 0) != 0) continue;
    // Load takes the path without its ending: "perks/Kindness.asset.json" is asked for as
    // "perks/Kindness".
    std::string path = file.substr(0, file.size() - std::string(".asset.json").size());
    SCOPED_TRACE(path);
    std::string problem;
    PerkAsset* asset = engine().resources().Load<PerkAsset>(path, &problem);
    ASSERT_NE(asset, nullptr) << problem;
    EXPECT_FALSE(asset->perkData.perkName.empty());
    EXPECT_FALSE(asset->perkData.perkCategory.empty());
    // A type of 0 would hold no role bit, so the perk could be neither an own perk nor a feeling.
    EXPECT_NE(int(asset->perkData.perkType), 0);
    ++perks;
  }
  // Without this, an empty file list would let the loop pass with nothing checked.
  EXPECT_GT(perks, 0);

  PerkAsset* kindness = engine().resources().Load<PerkAsset>("perks/Kindness");
  ASSERT_NE(kindness, nullptr);
  EXPECT_EQ(kindness->perkData.perkName, "Kindness");
  EXPECT_EQ(kindness->perkData.perkCategory, "Values");
  EXPECT_EQ(kindness->perkData.perkType, Affinity::Perk | Affinity::Ideal | Affinity::Like);
  EXPECT_EQ(kindness->TypeName(), "PerkAsset");
}

TEST_F(PerkAssetTest, AnUnsetPerkTypeStaysDefaultAndABrokenFileIsNamedWithItsFault) {
  AddFile("perks/Unset.asset.json", R"({"type": "PerkAsset", "fields": {"perkData": {"perkName": "Unset"}}})");
  PerkAsset* unset = engine().resources().Load<PerkAsset>("perks/Unset");
  ASSERT_NE(unset, nullptr);
  EXPECT_EQ(unset->perkData.perkType, Affinity::Default);

  struct Case {
    const char* file;
    const char* content;
    std::vector<const char*> mentions;
  };
  // Each fault refuses the whole asset. In the first case "Perk" alone would be readable, but the
  // unknown second name is not dropped in silence.
  const std::vector<Case> cases = {
      {"BadType", R"({"type": "PerkAsset", "fields": {"perkData": {"perkName": "X", "perkType": "Perk, Purr"}}})",
       {"perks/BadType.asset.json", "perkType", "Perk, Purr"}},
      {"Misspelt", R"({"type": "PerkAsset", "fields": {"perkData": {"perkNmae": "X"}}})",
       {"perks/Misspelt.asset.json", "perkNmae", "unknown field"}},
      {"NotText", R"({"type": "PerkAsset", "fields": {"perkData": {"perkName": 4}}})",
       {"perks/NotText.asset.json", "perkName"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    AddFile(std::string("perks/") + c.file + ".asset.json", c.content);
    std::string problem;
    EXPECT_EQ(engine().resources().Load<PerkAsset>(std::string("perks/") + c.file, &problem), nullptr);
    // The message must name the file and the field, so that whoever wrote the data can find the
    // fault from the text alone.
    for (const char* part : c.mentions) EXPECT_NE(problem.find(part), std::string::npos) << problem;
  }
}

}  // namespace
