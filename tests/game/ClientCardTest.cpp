/*
 * Tests how a pooled card turns a client into name, age, orientation and portrait layers, and how
 * a list hands its rows to cards it reuses. SetUp loads a small scene that holds the sprite
 * atlases; a test then either makes a lone card and calls SetInfo or SetData on it, or gives a
 * list its rows and picks the cards out by index. Portrait reads back what a card shows and
 * Expected derives the same from the client's appearance, so both must run through the layers in
 * one order.
 */
#include <memory>
#include <string>
#include <vector>

#include "engine/app/SceneCalls.h"
#include "engine/core/Errors.h"
#include "game/ui/ClientPoolableObjectData.h"
#include "game/ui/ClientUIPoolableObject.h"
#include "game/ui/ClientUITag.h"
#include "game/ui/PhoneContactPoolableObject.h"
#include "korvane/presentation/PoolableObjectManager.h"
#include "tests/game/ScreensFixture.h"

namespace {

using namespace screenstest;
using Korvane::PoolableObjectManager;

// Its key is the one client rows use, so SetData can refuse it for its type alone.
struct OtherRecord : IPoolableObjectData {
  std::string k = "ClientItem";
  const std::string& key() const override { return k; }
};

class ClientCardTest : public ScreensTest {
 protected:
  void SetUp() override {
    ScreensTest::SetUp();
    AddFile("scenes/Cards.scene.json", R"({"roots": [{"name": "Toolbox", "components": [{"type": "Korvane.Toolbox"}],
      "children": [{"name": "Sprites", "components": [{"type": "Korvane.SpriteAtlasManager",
        "fields": {"spriteAtlasLibraryList": [{"asset": "Sprites/PortraitLibrary"}]}}]}]}]})");
    ASSERT_TRUE(engine().LoadScene("Cards"));
  }

  // A list of the shipped cards, as the laptop and the phone hold them.
  PoolableObjectManager* Pool(const std::string& itemTemplate) {
    engine::SceneObject* list = engine::CreateObject("List");
    // The list stays inactive until its templates are set, so the pool is first active with them
    // in place.
    list->SetActive(false);
    auto* pool = list->AddComponent<PoolableObjectManager>();
    pool->poolableObjectList = {itemTemplate};
    list->SetActive(true);
    return pool;
  }
  ClientUIPoolableObject* Card() {
    engine::SceneObject* card = engine::Instantiate("ClientItem", engine::CreateObject("Holder"));
    return card ? card->GetComponent<ClientUIPoolableObject>() : nullptr;
  }
  static std::shared_ptr<ClientPoolableObjectData> Row(const std::string& key, std::shared_ptr<ClientInfo> client,
                                                       std::function<void()> action = nullptr) {
    auto row = std::make_shared<ClientPoolableObjectData>(key);
    row->clientInfo = std::move(client);
    row->onClickAction = std::move(action);
    return row;
  }
  // What each portrait layer of a card shows: the sprite's name, "-" for a
  // hidden layer.
  static Strings Portrait(const std::vector<engine::Ref<ClientUITag>>& tags) {
    Strings out;
    for (auto& tag : tags) {
      const engine::SceneObject* o = tag->image->sceneObject();
      const engine::Sprite* s = tag->image->sprite;
      // Hidden is tested before the sprite, so a sprite left over on a hidden layer still reads
      // "-".
      out.push_back(!o->activeSelf() ? "-" : s ? s->name : "(none)");
    }
    return out;
  }
  static Strings Expected(const ClientInfo& c) {
    Strings out;
    // This order has to be the one in which the card collects its tags: body is 0, hair 6 and
    // accessories 7, and the tests below rely on those places.
    for (Layer layer : {Layer::body, Layer::face, Layer::nose, Layer::mouth, Layer::eyes, Layer::eyebrows, Layer::hair,
                        Layer::accessories}) {
      const std::string* name = c.clientAppearanceDict.find(layer);
      out.push_back(name ? *name : "-");
    }
    return out;
  }
};

TEST_F(ClientCardTest, ACardShowsTheNameAgeWithGenderLetterAndOrientation) {
  struct Case {
    Identity identity;
    int age;
    Identity orientation;
    std::string ageIdentity, orientationText;
  };
  // One card takes all the cases in turn, so each also shows that the texts of the case before are
  // replaced: "27/F" has to give way to "30/NB".
  ClientUIPoolableObject* card = Card();
  ASSERT_NE(card, nullptr);
  for (const Case& c : {Case{Identity::Female, 27, Identity::Bisexual, "27/F", "Bisexual"},
                        Case{Identity::NonBinary, 30, Identity::Pansexual, "30/NB", "Pansexual"},
                        Case{Identity::Male, 41, Identity::Female, "41/M", "Female"},
                        Case{Identity::Female, 19, Identity::Male, "19/F", "Male"},
                        // A set without a name of its own is written as its members.
                        Case{Identity::Male, 52, Identity::Male | Identity::NonBinary, "52/M", "Male, NonBinary"}}) {
    SCOPED_TRACE(c.ageIdentity);
    auto client = Client("Maya Fernandez", c.identity, c.age, c.orientation);
    card->SetInfo(*client);
    EXPECT_EQ(card->clientNameTMP->text, "Maya Fernandez");
    EXPECT_EQ(card->clientAgeIdentity->text, c.ageIdentity);
    EXPECT_EQ(card->clientOrientation->text, c.orientationText);
  }
}

// SetInfo writes the portrait and the name before it needs a gender letter, so when the throw
// comes the card is left mixed: the new client's portrait and name beside the earlier client's age
// and orientation.
TEST_F(ClientCardTest, AnIdentityOutsideTheThreeGendersStopsAfterThePortraitAndName) {
  ClientUIPoolableObject* card = Card();
  // This first fill gives the later texts known values, so "27/F" and "Male" below can be told
  // from texts that were never set.
  card->SetInfo(*Client("Ann Old", Identity::Female, 27, Identity::Male));
  auto odd = Client("Bi Identity", Identity::Bisexual, 33, Identity::Pansexual);
  EXPECT_THROW(card->SetInfo(*odd), engine::NotImplementedError);
  EXPECT_EQ(card->clientNameTMP->text, "Bi Identity");
  EXPECT_EQ(Portrait(*card->clientUITags), Expected(*odd));
  EXPECT_EQ(card->clientAgeIdentity->text, "27/F");
  EXPECT_EQ(card->clientOrientation->text, "Male");
}

TEST_F(ClientCardTest, EachLayerShowsTheClientsSpriteAndALayerTheClientLacksIsHidden) {
  ClientUIPoolableObject* card = Card();
  auto withGlasses = Client("A");  // even identifiers wear glasses
  auto without = Client("B");
  ASSERT_FALSE(without->clientAppearanceDict.contains(Layer::accessories));

  card->SetInfo(*without);
  ASSERT_TRUE(card->clientUITags);
  ASSERT_EQ(card->clientUITags->size(), 8u);  // one per layer
  EXPECT_EQ(Portrait(*card->clientUITags), Expected(*without));
  EXPECT_EQ(Portrait(*card->clientUITags).back(), "-");

  // Filling the same card in this order shows that a layer hidden for one client is switched on
  // again for the next.
  card->SetInfo(*withGlasses);
  EXPECT_EQ(Portrait(*card->clientUITags), Expected(*withGlasses));
  EXPECT_EQ(Portrait(*card->clientUITags).back(), "accessories_round_glasses");

  // A name no atlas holds still shows the layer, without a sprite.
  withGlasses->clientAppearanceDict[Layer::hair] = "hair_none_such";
  card->SetInfo(*withGlasses);
  // Index 6 is hair, counting body as 0; "(none)" means the layer is active but its sprite is
  // null.
  EXPECT_EQ(Portrait(*card->clientUITags)[6], "(none)");
}

TEST_F(ClientCardTest, TheLayersAreCollectedOnceFromTheCardEvenUnderAHiddenParent) {
  engine::SceneObject* hidden = engine::CreateObject("HiddenPanel");
  hidden->SetActive(false);
  auto* card = engine::Instantiate("ClientItem", hidden)->GetComponent<ClientUIPoolableObject>();
  engine::SceneObject* portrait = card->sceneObject()->Find("clientItemButton/portrait");
  // A layer inactive at the first fill, and one added after it, are never filled.
  portrait->Find("eyebrows")->SetActive(false);
  auto client = Client("A");
  card->SetInfo(*client);
  // Seven of the eight layers: the inactive eyebrows are left out, while the inactive parent above
  // the card keeps none of the others from being found.
  ASSERT_EQ(card->clientUITags->size(), 7u);
  EXPECT_EQ(card->clientUITags->front()->image->sprite->name, client->clientAppearanceDict.at(Layer::body));

  engine::SceneObject* late = engine::CreateObject("late", portrait);
  late->AddComponent<engine::UIImage>();
  late->AddComponent<ClientUITag>()->appearanceTag = Layer::hair;
  portrait->Find("eyebrows")->SetActive(true);
  // By now a new search would find nine tags, the eight shipped ones and the late one; the count
  // staying at seven shows that the second fill uses the first collection.
  card->SetInfo(*Client("B"));
  EXPECT_EQ(card->clientUITags->size(), 7u);
  EXPECT_EQ(late->GetComponent<engine::UIImage>()->sprite, nullptr);
  EXPECT_EQ(portrait->Find("eyebrows")->GetComponent<engine::UIImage>()->sprite, nullptr);
}

TEST_F(ClientCardTest, AReusedCardRunsOnlyItsCurrentRowsActionAndAnEmptyActionIgnoresClicks) {
  auto* pool = Pool("ClientItem");
  Strings clicked;
  auto a = Client("A"), b = Client("B"), c = Client("C");
  pool->SetData(std::vector{Row("ClientItem", a, [&] { clicked.push_back("a"); }),
                            Row("ClientItem", b, [&] { clicked.push_back("b"); })});
  auto* second = static_cast<ClientUIPoolableObject*>(pool->GetActiveObject(1));
  second->clientItemButton->Click();
  EXPECT_EQ(clicked, (Strings{"b"}));

  // The same two cards, now for other rows: the old actions are gone.
  pool->SetData(std::vector{Row("ClientItem", c, [&] { clicked.push_back("c"); }), Row("ClientItem", a)});
  // The pool must hand back the very same card, or the checks that follow would not tell whether
  // an old action survives on it.
  ASSERT_EQ(pool->GetActiveObject(1), second);
  EXPECT_EQ(second->clientNameTMP->text, "A");
  second->clientItemButton->Click();
  EXPECT_EQ(clicked, (Strings{"b"}));
  // One listener after two fills, even though this row has no action: a refill replaces the
  // listener instead of adding another.
  EXPECT_EQ(second->clientItemButton->onClick.listenerCount(), 1u);
  static_cast<ClientUIPoolableObject*>(pool->GetActiveObject(0))->clientItemButton->Click();
  EXPECT_EQ(clicked, (Strings{"b", "c"}));
}

TEST_F(ClientCardTest, ACardKeepsTheRecordItShowsAndTakesNothingButClientRecords) {
  ClientUIPoolableObject* card = Card();
  auto row = Row("ClientItem", Client("A"));
  card->SetData(row);
  // Compares pointers, so the card must hold this very record and not an equal copy.
  EXPECT_EQ(card->data(), row);

  EXPECT_THROW(card->SetData(std::make_shared<OtherRecord>()), engine::CastError);
  EXPECT_THROW(card->SetData(nullptr), engine::CastError);
}

TEST_F(ClientCardTest, AContactRowShowsThePortraitAndTheName) {
  auto* pool = Pool("PhoneContactItem");
  bool clicked = false;
  auto client = Client("Sam Lee", Identity::NonBinary, 30, Identity::Pansexual);
  pool->SetData(std::vector{Row("PhoneContactItem", client, [&] { clicked = true; })});
  auto* row = dynamic_cast<PhoneContactPoolableObject*>(pool->GetActiveObject(0));
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->clientNameTMP->text, "Sam Lee");
  EXPECT_EQ(Portrait(*row->clientUITags), Expected(*client));
  // Comparing the whole list of texts also proves that the row has no further one, such as an age
  // or an orientation.
  Strings texts;
  for (auto* t : row->sceneObject()->GetComponentsInChildren<engine::Text>()) texts.push_back(t->text);
  // A client with nothing to reveal (no perks, no feelings) says so.
  EXPECT_EQ(texts, (Strings{"Sam Lee", "everything known"}));
  row->clientItemButton->Click();
  EXPECT_TRUE(clicked);

  // No gender letter to fail on.
  client->identity = Identity::Pansexual;
  EXPECT_NO_THROW(row->SetInfo(*client));
}

}  // namespace
