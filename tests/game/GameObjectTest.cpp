// The game object of the shipped main scene: the six rule components, how
// they find each other, the production tuning, and clients generated from
// the data the game ships (perk assets, name lists, the portrait atlas).

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/app/SceneCalls.h"
#include "game/ClientManager.h"
#include "game/DayManager.h"
#include "game/GameManager.h"
#include "game/NameLibrary.h"
#include "game/PerkLibrary.h"
#include "game/ReputationManager.h"
#include "korvane/core/Toolbox.h"
#include "korvane/presentation/SpriteAtlasManager.h"
#include "tests/support/ShippedGameFixture.h"

namespace {

using engine::LogLevel;
using Layer = ClientInfo::ClientAppearanceType;

// Every test begins with the shipped main scene loaded and its Game object found, but with no
// frame run by the fixture itself. Tests that need something set up in the first frame step the
// engine themselves.
class GameObjectTest : public testsupport::ShippedGameTest {
 protected:
  void SetUp() override {
    ShippedGameTest::SetUp();
    // A fatal assertion inside a helper only leaves that helper. The wrapper makes SetUp return as
    // well, so the lookup below never runs on a scene that failed to load.
    ASSERT_NO_FATAL_FAILURE(LoadMainScene());
    game = world().FindRoot("Game");
    // GoogleTest skips the test body after a fatal failure in SetUp, which is why the tests use
    // game without checking it again.
    ASSERT_NE(game, nullptr);
  }
  engine::SceneObject* game = nullptr;
};

TEST_F(GameObjectTest, TheSixComponentsFindEachOtherAtCreationAndTheLookupBeforeTheFirstFrame) {
  auto* controller = game->GetComponent<GameManager>();
  auto* clients = game->GetComponent<ClientManager>();
  ASSERT_NE(controller, nullptr);
  ASSERT_NE(clients, nullptr);
  EXPECT_EQ(GameManager::instance().get(), controller);
  EXPECT_EQ(controller->dayManager.get(), game->GetComponent<DayManager>());
  EXPECT_EQ(controller->reputationManager.get(), game->GetComponent<ReputationManager>());
  EXPECT_EQ(controller->clientManager.get(), clients);
  EXPECT_EQ(clients->nameLibrary.get(), game->GetComponent<NameLibrary>());
  EXPECT_EQ(clients->perkLibrary.get(), game->GetComponent<PerkLibrary>());
  // The equalities above would also hold with null on both sides, if a component were absent and
  // the reference to it unset. This loop rules that out for the four components that have no
  // assertion of their own.
  for (auto* c : {static_cast<engine::Component*>(game->GetComponent<DayManager>()),
                  static_cast<engine::Component*>(game->GetComponent<ReputationManager>()),
                  static_cast<engine::Component*>(game->GetComponent<NameLibrary>()),
                  static_cast<engine::Component*>(game->GetComponent<PerkLibrary>())})
    EXPECT_NE(c, nullptr);
  EXPECT_EQ(game->components().size(), 6u);

  EXPECT_FALSE(clients->spriteAtlasManager);  // looked up before the first frame, not at creation
  engine().Step();
  auto* sprites = Korvane::Toolbox::Instance()->FindManager<Korvane::SpriteAtlasManager>();
  ASSERT_NE(sprites, nullptr);
  EXPECT_EQ(sprites->sceneObject()->parent(), Korvane::Toolbox::Instance()->sceneObject());
  EXPECT_EQ(clients->spriteAtlasManager.get(), sprites);
  EXPECT_TRUE(LogTexts(LogLevel::Error).empty());
}

TEST_F(GameObjectTest, ProductionTuningMatchesTheBriefing) {
  auto* clients = game->GetComponent<ClientManager>();
  EXPECT_EQ(clients->startingClientCount, 4);
  // Only a bound is held here, so this value may be retuned to anything above 1, while the exact
  // values around it change together with this test.
  EXPECT_GT(clients->startingSatisfactionPoint, 1);
  EXPECT_EQ(clients->idealHatePoint, 5);
  EXPECT_EQ(clients->likeDislikePoint, 3);
  EXPECT_EQ(clients->matchingAffinityLevel1, 2);
  EXPECT_EQ(clients->matchingAffinityLevel2, 4);
  EXPECT_EQ(clients->incrementalMatchingPerks, 1);
  EXPECT_EQ(game->GetComponent<DayManager>()->endGameDay, 30);
  // The refusals of the reputation operations start below 1.
  auto* controller = game->GetComponent<GameManager>();
  EXPECT_GE(controller->successRep, 1);
  EXPECT_GE(controller->failRep, 1);
}

TEST_F(GameObjectTest, TheCatalogueHoldsEveryListedPerk) {
  auto* perks = game->GetComponent<PerkLibrary>();
  std::ifstream index(ShippedAssets() + "/perks/index.txt");
  ASSERT_TRUE(index) << "perks/index.txt";
  std::vector<std::string> listed;
  for (std::string line; std::getline(index, line);)
    if (!line.empty()) listed.push_back(line);
  std::vector<std::string> inScene;
  // An empty slot in the scene becomes "(none)", so it shows up as a mismatch in the comparison
  // instead of a null dereference.
  for (auto* asset : perks->perkList) inScene.push_back(asset ? asset->path() : "(none)");
  // Comparing whole vectors makes order and duplicates count, so the scene has to list the perks
  // in the same order as the index.
  EXPECT_EQ(inScene, listed);
  EXPECT_EQ(perks->perkDictionary.size(), listed.size());
  EXPECT_GE(perks->perkCategories.size(), 10u);
  // Each of the five roles has to be available in every category, so the count for a role must
  // equal the number of categories.
  for (Affinity role : {Affinity::Perk, Affinity::Ideal, Affinity::Like, Affinity::Dislike, Affinity::Hate})
    EXPECT_EQ(perks->CountCategoriesWith(role), int(perks->perkCategories.size())) << engine::EnumName(role);
}

// A long run of generation from the shipped data: every layer finds a
// picture, no category comes up short, nothing is reported.
TEST_F(GameObjectTest, ShippedDataGivesCompleteClients) {
  // The atlas manager reference is filled in during the first frame. Without this step the pointer
  // taken below would be null, and it is used unchecked.
  engine().Step();
  auto* clients = game->GetComponent<ClientManager>();
  auto* sprites = clients->spriteAtlasManager.get();
  for (const char* key : {"hair", "eyes", "nose", "mouth", "eyebrows", "accessories", "face_black", "face_brown",
                          "face_white", "body_black", "body_brown", "body_white"})
    EXPECT_GE(sprites->GetSpriteCountWithKey(key), 3) << key;

  clients->InitializeGame();
  for (int i = 0; i < 300; ++i) clients->AddNewClient();
  std::set<std::string> pictures;
  for (auto& c : clients->clientList) {
    // Accessories are counted in the atlas above but are not among the seven layers required here.
    for (Layer layer : {Layer::hair, Layer::face, Layer::eyes, Layer::nose, Layer::mouth, Layer::eyebrows, Layer::body}) {
      const std::string* sprite = c->clientAppearanceDict.find(layer);
      ASSERT_NE(sprite, nullptr) << c->ToString();
      EXPECT_NE(sprites->GetSprite(*sprite), nullptr) << *sprite;
      pictures.insert(*sprite);
    }
    EXPECT_GE(c->selfPerks.size(), 2u);
    EXPECT_GE(c->perkAffinities.size(), 2u);
    EXPECT_NE(c->clientName.find(' '), std::string::npos);
  }
  // Three sprites for each of the eleven keys without accessories would give only 33 pictures, so
  // passing 60 needs a richer atlas and a generator that really varies its choice.
  EXPECT_GT(pictures.size(), 60u);
  // The profile manager's first-run notes are no concern of generation.
  for (auto& warning : LogTexts(LogLevel::Warning)) EXPECT_EQ(warning.find("No perk"), std::string::npos) << warning;
  EXPECT_TRUE(LogTexts(LogLevel::Error).empty());
}

}  // namespace
