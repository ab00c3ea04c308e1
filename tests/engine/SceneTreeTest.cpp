#include "engine/app/SceneCalls.h"
#include "engine/scene/FieldVisitor.h"
#include "tests/support/EngineFixture.h"

namespace {

class Marker : public engine::Component {
  ENGINE_TYPE(Marker, "test.Marker")
};
// Derives from Marker so that a search for Marker has to return both classes, while a search for
// SpecialMarker must pass over a plain Marker.
class SpecialMarker : public Marker {
  ENGINE_TYPE(SpecialMarker, "test.SpecialMarker")
};

class SceneTreeTest : public testsupport::EngineTest {};

// Ownership and the lifecycle belong to the engine's own classes: a game or
// framework class can create, destroy and look up objects, but cannot hand
// the world a tree, take a root away or run a frame phase.
template <class W>
concept CreatesObjects = requires(W& w) { w.CreateObject("o"); };
// An inaccessible member makes the requires expression false instead of an error, but only because
// W is a template parameter.
template <class W>
concept AttachesBatches = requires(W& w) { w.AttachBatch({}, nullptr); };
template <class W>
concept TakesRoots = requires(W& w, engine::SceneObject* o) { w.TakeRoot(o); };
template <class W>
concept AddsRoots = requires(W& w) { w.AddRoot(nullptr); };
template <class W>
concept RegistersObjects = requires(W& w, engine::Object* o) { w.Register(o); };
template <class W>
concept RunsFramePhases = requires(W& w) { w.RunRoutines(); };
// The one positive case shows that the concepts do detect a callable member, which gives the
// negated ones below their meaning.
static_assert(CreatesObjects<engine::World>);
static_assert(!AttachesBatches<engine::World> && !TakesRoots<engine::World> && !AddsRoots<engine::World>);
static_assert(!RegistersObjects<engine::World> && !RunsFramePhases<engine::World>);

std::vector<std::string> Names(const std::vector<engine::SceneObject*>& objects) {
  std::vector<std::string> out;
  for (auto* o : objects) out.push_back(o->name());
  return out;
}

TEST_F(SceneTreeTest, SiblingOrderPathsAndFind) {
  auto* root = engine::CreateObject("Root");
  auto* a = engine::CreateObject("Item", root);
  auto* b = engine::CreateObject("Item", root);
  auto* c = engine::CreateObject("Other", root);
  EXPECT_EQ(b->GetSiblingIndex(), 1);
  a->SetAsLastSibling();
  EXPECT_EQ(Names(root->children()), (std::vector<std::string>{"Item", "Other", "Item"}));
  EXPECT_EQ(root->GetChild(2), a);
  c->SetSiblingIndex(0);
  EXPECT_EQ(root->GetChild(0), c);
  // The order is now c, b, a. The index counts only children of that name, from zero, so b is
  // Item[0] and a is Item[1], though a is the third child.
  EXPECT_EQ(root->Find("Item[1]"), a);
  EXPECT_EQ(root->Find("Item"), b);
  EXPECT_EQ(root->Find("Item[2]"), nullptr);
  auto* deep = engine::CreateObject("leaf", a);
  EXPECT_EQ(deep->GetPath(), "Root/Item/leaf");
  EXPECT_EQ(root->Find("Item[1]/leaf"), deep);
  // Root under its own descendant would close a cycle.
  EXPECT_THROW(root->SetParent(deep), std::invalid_argument);
}

// Moving several children last in one pass leaves them as moving each last
// in turn would: a child named twice lands at its last mention, and an
// object that is not a child stays where it is.
TEST_F(SceneTreeTest, ChildrenMovedLastInOnePassLandAsMovedOneByOne) {
  const std::vector<std::vector<int>> cases = {{}, {0}, {4, 1}, {1, 3, 1}, {0, 1, 2, 3, 4}, {2, -1, 0}};
  for (const auto& picks : cases) {
    auto* together = engine::CreateObject("Together");
    auto* oneByOne = engine::CreateObject("OneByOne");
    auto* stranger = engine::CreateObject("Stranger");
    std::vector<engine::SceneObject*> moved;
    for (int i = 0; i < 5; ++i) {
      engine::CreateObject(std::to_string(i), together);
      engine::CreateObject(std::to_string(i), oneByOne);
    }
    for (int pick : picks) {
      moved.push_back(pick < 0 ? stranger : together->GetChild(pick));
      if (pick >= 0) oneByOne->Find(std::to_string(pick))->SetAsLastSibling();
    }
    together->MoveChildrenLast(moved);
    EXPECT_EQ(Names(together->children()), Names(oneByOne->children())) << ::testing::PrintToString(picks);
    EXPECT_EQ(stranger->parent(), nullptr);
  }
}

TEST_F(SceneTreeTest, LookupsMatchSubclassesAndFollowTheActiveRules) {
  auto* root = engine::CreateObject("Root");
  auto* mid = engine::CreateObject("Mid", root);
  auto* leaf = engine::CreateObject("Leaf", mid);
  auto* m1 = root->AddComponent<Marker>();
  auto* m2 = leaf->AddComponent<SpecialMarker>();
  // Leaf stays active itself but now sits under an inactive parent, so downward searches from Root
  // reach m2 only when inactive objects are asked for.
  mid->SetActive(false);

  EXPECT_EQ(leaf->GetComponentInParent<Marker>(), m2);  // self first
  EXPECT_EQ(leaf->GetComponentsInParent<Marker>(), (std::vector<Marker*>{m2, m1}));  // inactive ancestors count
  EXPECT_EQ(root->GetComponentsInChildren<Marker>(), (std::vector<Marker*>{m1}));
  EXPECT_EQ(root->GetComponentsInChildren<Marker>(true), (std::vector<Marker*>{m1, m2}));
  EXPECT_EQ(root->GetComponentInChildren<SpecialMarker>(), nullptr);
  // Active relative to the object searched from: the inactive ancestor above
  // it does not matter.
  EXPECT_EQ(leaf->GetComponentsInChildren<Marker>(), (std::vector<Marker*>{m2}));
  EXPECT_EQ(engine::FindObjectsOfType<Marker>(), (std::vector<Marker*>{m1}));
  EXPECT_EQ(engine::FindObjectsOfType<Marker>(true), (std::vector<Marker*>{m1, m2}));
  engine::Destroy(m1);
  EXPECT_EQ(root->GetComponent<Marker>(), nullptr);
}

TEST_F(SceneTreeTest, IdentifiersAreUniqueAndNeverReused) {
  auto* a = engine::CreateObject("A");
  int first = a->GetInstanceID();
  engine::Destroy(a);
  engine().Step();
  auto* b = engine::CreateObject("B");
  EXPECT_GT(b->GetInstanceID(), first);
  EXPECT_EQ(engine::Object::FindLive(first), nullptr);
}

TEST_F(SceneTreeTest, HandlesFromATornDownEngineAreDead) {
  engine::Ref<engine::SceneObject> ref(engine::CreateObject("A"));
  EXPECT_TRUE(ref);
  // The handle outlives the engine that made its object and must turn false rather than dangle.
  RestartEngine();
  EXPECT_FALSE(ref);
}

}  // namespace
