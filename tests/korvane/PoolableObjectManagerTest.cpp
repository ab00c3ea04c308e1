/*
 * Checks a pool that turns a list of records into child objects, one per record, and keeps unused
 * ones inactive for later. A record's key picks the template; the pool takes an idle item of that
 * key or makes a new one, activates it and hands it the record. A new SetData first recycles what
 * is in use, while SetAdditionalData only appends. Tests mostly read the container's children in
 * order, since that order is what the player sees and what the reuse rules affect.
 */
#include <memory>
#include <string>
#include <vector>

#include "engine/app/SceneCalls.h"
#include "engine/scene/FieldVisitor.h"
#include "korvane/presentation/PoolableObjectManager.h"
#include "tests/support/EngineFixture.h"

namespace {

using Korvane::PoolableObject;
using Korvane::PoolableObjectManager;
using Strings = std::vector<std::string>;

// Carries the key that selects the template and a label by which tests recognise the record. key()
// returns a reference into the row, so it is valid only as long as the row lives.
struct Row : IPoolableObjectData {
  Row(std::string k, std::string l) : templateKey(std::move(k)), label(std::move(l)) {}
  const std::string& key() const override { return templateKey; }
  std::string templateKey;
  std::string label;
};
using Rows = std::vector<std::shared_ptr<Row>>;

std::shared_ptr<Row> A(const std::string& label) { return std::make_shared<Row>("RowA", label); }
std::shared_ptr<Row> B(const std::string& label) { return std::make_shared<Row>("RowB", label); }

// Notes whether it was already active when its record arrived.
class PoolRow : public PoolableObject {
  ENGINE_TYPE(PoolRow, "test.PoolRow")
 public:
  bool activeWhenDataArrived = false;
  int setDataCalls = 0;
  // The base runs first and takes the record. The active state is noted during the call because
  // afterwards it could no longer tell whether activation came before the data.
  void SetData(std::shared_ptr<IPoolableObjectData> data) override {
    PoolableObject::SetData(std::move(data));
    activeWhenDataArrived = sceneObject()->activeInHierarchy();
    ++setDataCalls;
  }
  // The cast is unchecked and relies on these tests handing out Row records only. An item that has
  // not had a record, such as a preloaded one, gives "-".
  std::string label() const { return data() ? static_cast<const Row&>(*data()).label : "-"; }
};

class PoolTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    for (const char* name : {"RowA", "RowB"})
      AddFile(std::string("templates/") + name + ".template.json",
              std::string(R"({"name": ")") + name + R"(", "components": [{"type": "test.PoolRow"}]})");
    // A template with no poolable component, for the case where an instance is made but cannot be
    // used.
    AddFile("templates/Bare.template.json", R"({"name": "Bare", "components": []})");
  }

  PoolableObjectManager* MakePool(const Strings& templates) {
    engine::SceneObject* list = engine::CreateObject("List");
    list->SetActive(false);  // so the editor-set list is in place before creation
    auto* pool = list->AddComponent<PoolableObjectManager>();
    pool->poolableObjectList = templates;
    // Activation is what creates the component and registers the listed templates, so the list has
    // to be set before this line.
    list->SetActive(true);
    return pool;
  }

  // The container's children top to bottom: "<template>:<label>" for items in
  // use, "(<template>:<label>)" for idle ones.
  static Strings Children(PoolableObjectManager* pool) {
    Strings out;
    for (engine::SceneObject* child : pool->sceneObject()->children()) {
      auto* row = child->GetComponent<PoolRow>();
      // "?" marks a child without a PoolRow, so a wrong object shows up in the comparison and does
      // not crash the test.
      std::string text = child->name() + ":" + (row ? row->label() : "?");
      out.push_back(child->activeSelf() ? text : "(" + text + ")");
    }
    return out;
  }
  static Strings Active(PoolableObjectManager* pool) {
    Strings out;
    for (auto& item : pool->GetAllActiveObjects()) out.push_back(static_cast<PoolRow*>(item.get())->label());
    return out;
  }
  // Gives the items' addresses in child order. Comparing two such lists tells reuse from an item
  // replaced by an equal new one.
  static std::vector<PoolableObject*> Items(PoolableObjectManager* pool) {
    std::vector<PoolableObject*> out;
    for (engine::SceneObject* child : pool->sceneObject()->children())
      out.push_back(child->GetComponent<PoolableObject>());
    return out;
  }
};

TEST_F(PoolTest, RefillReusesTheFirstItemsInArrayOrderAndLeavesTheRestIdleAtTheEnd) {
  auto* pool = MakePool({"RowA"});
  pool->SetData(Rows{A("x"), A("y"), A("z")});
  EXPECT_EQ(Children(pool), (Strings{"RowA:x", "RowA:y", "RowA:z"}));
  auto firstItems = Items(pool);

  pool->SetData(Rows{A("p"), A("q")});
  EXPECT_EQ(Children(pool), (Strings{"RowA:p", "RowA:q", "(RowA:z)"}));
  EXPECT_EQ(Items(pool), firstItems);  // no item made, none destroyed
  EXPECT_EQ(Active(pool), (Strings{"p", "q"}));
  EXPECT_EQ(pool->GetActiveObjectCount(), 2);

  // Growing back to the largest size so far makes nothing new either. The
  // idle item comes first now, but the rows still read top to bottom.
  pool->SetData(Rows{A("1"), A("2"), A("3")});
  EXPECT_EQ(Children(pool), (Strings{"RowA:1", "RowA:2", "RowA:3"}));
  // Before this refill the children are items 0, 1 and idle 2. Recycling moves 0 and then 1 to the
  // end, giving 2, 0, 1, and the records are dealt out in that order.
  EXPECT_EQ(Items(pool), (std::vector<PoolableObject*>{firstItems[2], firstItems[0], firstItems[1]}));

  pool->SetData(Rows{});
  EXPECT_EQ(Children(pool), (Strings{"(RowA:1)", "(RowA:2)", "(RowA:3)"}));
  EXPECT_EQ(pool->GetActiveObjectCount(), 0);
}

TEST_F(PoolTest, AnItemIsActiveWhenItsRecordArrivesAndKeepsItAfterRecycling) {
  auto* pool = MakePool({"RowA"});
  pool->SetData(Rows{A("x")});
  auto* item = static_cast<PoolRow*>(pool->GetActiveObject(0));
  EXPECT_TRUE(item->activeWhenDataArrived);
  pool->RecycleAll();
  EXPECT_FALSE(item->sceneObject()->activeSelf());
  // Recycling only deactivates the item: its last record and its key stay, and the key is what
  // files it under the right idle list.
  EXPECT_EQ(item->label(), "x");
  EXPECT_EQ(item->key(), "RowA");
  EXPECT_EQ(pool->GetIdleObjects("RowA"), (std::vector<PoolableObject*>{item}));
}

TEST_F(PoolTest, AdditionalDataAppendsAfterTheItemsInUse) {
  auto* pool = MakePool({"RowA"});
  pool->SetData(Rows{A("x"), A("y")});
  // Held across the next call on purpose: the reference has to show the third item without being
  // fetched again.
  const auto& live = pool->GetAllActiveObjects();  // the pool's own list, not a copy
  pool->SetAdditionalData(Rows{A("z")});
  EXPECT_EQ(Active(pool), (Strings{"x", "y", "z"}));
  EXPECT_EQ(live.size(), 3u);
  EXPECT_EQ(Children(pool), (Strings{"RowA:x", "RowA:y", "RowA:z"}));
}

TEST_F(PoolTest, EachKeyHasItsOwnIdleListAndIdleItemsCanLieBetweenItemsInUse) {
  auto* pool = MakePool({"RowA", "RowB"});
  pool->SetData(Rows{A("a1"), B("b1"), A("a2")});
  EXPECT_EQ(Children(pool), (Strings{"RowA:a1", "RowB:b1", "RowA:a2"}));

  // Recycling moves each item last in the order they were taken; the B row
  // is then reused in place, between two idle A items.
  pool->SetData(Rows{B("b2")});
  // a1, b1 and a2 are each moved last in turn, which leaves their order as it was. Only b1's item
  // fits the new record, and it is not moved when taken.
  EXPECT_EQ(Children(pool), (Strings{"(RowA:a1)", "RowB:b2", "(RowA:a2)"}));
  EXPECT_EQ(pool->GetIdleObjects("RowA").size(), 2u);
  EXPECT_TRUE(pool->GetIdleObjects("RowB").empty());

  // A second B record needs a new item: it is made last.
  pool->SetAdditionalData(Rows{B("b3")});
  EXPECT_EQ(Children(pool), (Strings{"(RowA:a1)", "RowB:b2", "(RowA:a2)", "RowB:b3"}));
}

TEST_F(PoolTest, IndexLookupsPastTheEndGiveNothingAndChangeNothing) {
  auto* pool = MakePool({"RowA"});
  pool->SetData(Rows{A("x"), A("y")});
  EXPECT_EQ(pool->GetActiveObject(2), nullptr);
  pool->RecycleAt(2);
  EXPECT_EQ(Children(pool), (Strings{"RowA:x", "RowA:y"}));
  // A negative index throws, while one past the end is answered with null or ignored.
  EXPECT_THROW(pool->GetActiveObject(-1), std::out_of_range);
  EXPECT_THROW(pool->RecycleAt(-1), std::out_of_range);

  pool->RecycleAt(0);
  // The recycled item goes behind those in use, so y moves up to index 0.
  EXPECT_EQ(Children(pool), (Strings{"RowA:y", "(RowA:x)"}));
  EXPECT_EQ(Active(pool), (Strings{"y"}));
}

TEST_F(PoolTest, PreloadFallsBackToTheFirstRegisteredTemplate) {
  struct Case {
    std::string key;
    int count;
    Strings children;
  };
  // A blank or unknown key falls back to RowA, the first in the list, while a registered key is
  // used as given. A count of zero or below makes nothing.
  for (const Case& c : {Case{"", 3, {"(RowA:-)", "(RowA:-)", "(RowA:-)"}},
                        Case{"   ", 2, {"(RowA:-)", "(RowA:-)"}},
                        Case{"Unknown", 1, {"(RowA:-)"}},
                        Case{"RowB", 2, {"(RowB:-)", "(RowB:-)"}},
                        Case{"RowB", 0, {}},
                        Case{"RowB", -4, {}}}) {
    SCOPED_TRACE("key '" + c.key + "' count " + std::to_string(c.count));
    auto* pool = MakePool({"RowA", "RowB"});
    pool->PreloadPoolableObject(c.count, c.key);
    EXPECT_EQ(Children(pool), c.children);
    engine::Destroy(pool->sceneObject());
  }
}

TEST_F(PoolTest, PreloadedItemsAreUsedBeforeNewOnes) {
  auto* pool = MakePool({"RowA"});
  // With no key given, the items come from RowA, the first registered template.
  pool->PreloadPoolableObject(2);
  auto preloaded = Items(pool);
  pool->SetData(Rows{A("x")});
  EXPECT_EQ(pool->GetActiveObject(0), preloaded[0]);
  EXPECT_EQ(Children(pool), (Strings{"RowA:x", "(RowA:-)"}));
}

TEST_F(PoolTest, PreloadWithNothingRegisteredIsAnError) {
  ExpectError("Dictionary has no content to instantate object!");
  auto* pool = MakePool({});
  // Nothing is registered, so there is no first template to fall back on: the call logs an error
  // and adds no child.
  pool->PreloadPoolableObject(3);
  EXPECT_EQ(pool->sceneObject()->childCount(), 0);
  EXPECT_TRUE(Logged(engine::LogLevel::Error, "Dictionary has no content to instantate object!"));
}

TEST_F(PoolTest, ARecordWithAnUnknownKeyGetsNoItemAndTheRestStillFills) {
  ExpectError("'RowC'");
  auto* pool = MakePool({"RowA", "RowB"});
  // Cleared after creation, so a warning about a template registered twice could only come from
  // SetData's own pass.
  ClearLog();
  pool->SetData(Rows{A("x"), std::make_shared<Row>("RowC", "lost"), B("y")});
  EXPECT_EQ(Children(pool), (Strings{"RowA:x", "RowB:y"}));
  EXPECT_TRUE(LogTexts(engine::LogLevel::Warning).empty()) << "the templates were registered once";
  auto errors = LogTexts(engine::LogLevel::Error);
  ASSERT_EQ(errors.size(), 1u);
  // The error names the object that holds the pool, so the list at fault can be found.
  EXPECT_NE(errors[0].find("List"), std::string::npos) << errors[0];
}

// The laptop's list is filled before its pool is created: the record's lazy
// pass registers the templates, and creation then finds nothing to add and
// nothing duplicated.
TEST_F(PoolTest, APoolFilledBeforeItsCreationWarnsOfNothingWhenCreated) {
  engine::SceneObject* list = engine::CreateObject("List");
  list->SetActive(false);
  auto* pool = list->AddComponent<PoolableObjectManager>();
  pool->poolableObjectList = {"RowA", "RowB"};
  // B comes first in the records but second in the templates: items follow the records, and
  // template names follow the registration.
  pool->SetData(Rows{B("early"), A("first")});
  list->SetActive(true);
  EXPECT_TRUE(LogTexts(engine::LogLevel::Warning).empty());
  EXPECT_EQ(pool->GetTemplateNames(), (Strings{"RowA", "RowB"}));
  EXPECT_EQ(Active(pool), (Strings{"early", "first"}));
  pool->SetData(Rows{A("again")});
  EXPECT_EQ(Active(pool), (Strings{"again"}));
  EXPECT_TRUE(LogTexts(engine::LogLevel::Warning).empty());
}

TEST_F(PoolTest, ASecondRegistrationPassFindsATemplateAddedToTheListAfterCreation) {
  auto* pool = MakePool({"RowA"});
  // Added after the creation pass, so the record's key is unknown until SetData looks through the
  // list again.
  pool->poolableObjectList.push_back("RowB");
  pool->SetData(Rows{B("late")});
  EXPECT_EQ(Children(pool), (Strings{"RowB:late"}));
}

TEST_F(PoolTest, TemplateListProblemsAreReported) {
  ExpectError("'Missing'");
  ExpectError("'Bare' has no PoolableObject");
  auto* pool = MakePool({"RowA", "Missing", "RowA", "Bare"});
  EXPECT_TRUE(Logged(engine::LogLevel::Warning, "RowA already exist in poolable dictionary!"));
  // A name listed twice is registered once with a warning, and one without a template file is left
  // out. Bare is accepted here; its lack of a poolable component shows only when an item is made.
  EXPECT_EQ(pool->GetTemplateNames(), (Strings{"RowA", "Bare"}));
  EXPECT_FALSE(pool->IsKeyInDictionary("Missing"));
  ASSERT_NE(pool->GetTemplate("RowA"), nullptr);
  EXPECT_TRUE(pool->IsTemplateInDictionary(*pool->GetTemplate("RowA")));
  EXPECT_EQ(pool->GetTemplate("Missing"), nullptr);

  pool->SetData(Rows{std::make_shared<Row>("Bare", "no item"), A("x")});
  // Until the frame ends the Bare instance may still be among the children, so they are compared
  // after the step.
  engine().Step();  // the unusable instance goes at the end of the frame
  EXPECT_EQ(Children(pool), (Strings{"RowA:x"}));
}

TEST_F(PoolTest, AnItemRecyclesItselfThroughItsPoolOrDestroysItselfWithoutOne) {
  auto* pool = MakePool({"RowA"});
  pool->SetData(Rows{A("x"), A("y")});
  pool->GetActiveObject(0)->RecycleObject();
  EXPECT_EQ(Children(pool), (Strings{"RowA:y", "(RowA:x)"}));

  auto* orphan = pool->GetActiveObject(0);
  orphan->SetManager(nullptr);
  // The handle turns false once its object is destroyed, so it can be tested where the raw pointer
  // could not be used any more.
  engine::Ref<PoolableObject> handle(orphan);
  orphan->RecycleObject();
  EXPECT_FALSE(handle);
  EXPECT_TRUE(Logged(engine::LogLevel::Info, "No poolable manager found!"));
}

TEST_F(PoolTest, ItemsDestroyedFromOutsideAreNeverReused) {
  auto* pool = MakePool({"RowA"});
  pool->SetData(Rows{A("x"), A("y")});
  pool->RecycleAt(1);  // one idle, one in use
  // Destroys the idle item and the one in use behind the pool's back. Both lists still knew them,
  // so the next SetData has to drop them and make a new item for z.
  for (engine::SceneObject* child : pool->sceneObject()->children()) engine::Destroy(child);
  pool->SetData(Rows{A("z")});
  // Lets the destroyed children leave at the end of the frame before the container is compared.
  engine().Step();
  EXPECT_EQ(Children(pool), (Strings{"RowA:z"}));
  EXPECT_EQ(pool->GetActiveObjectCount(), 1);
  EXPECT_TRUE(pool->GetIdleObjects("RowA").empty());
}

}  // namespace
