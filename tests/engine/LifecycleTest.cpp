/*
 * Pins down when a component gets its create, enable, start, disable and destroy calls as scenes
 * load and objects are instantiated, switched, moved and destroyed, and how routines and
 * exceptions fit into a frame. Probe components write their calls into one shared list, which the
 * tests take after an action and compare whole, so an extra, missing or misplaced call fails.
 * Create and enable calls are expected inside the action that causes them, while start calls and
 * destruction wait for the next Step().
 */
#include <string>
#include <vector>

#include "engine/app/SceneCalls.h"
#include "engine/scene/FieldVisitor.h"
#include "tests/engine/UITestSupport.h"
#include "tests/support/EngineFixture.h"

namespace {

// Built on first use and kept for the whole run, so calls left by one test would show up in the
// next if SetUp did not clear them.
std::vector<std::string>& Calls() {
  static std::vector<std::string> calls;
  return calls;
}

// Records every lifecycle call as "<tag>.<call>"; the tag comes from data.
class Probe : public engine::Component {
  // The scene and template data name the component by this string in "type".
  ENGINE_TYPE(Probe, "test.Probe")
 public:
  // Read when a call is recorded, not when the probe is made: a probe added by code still has an
  // empty tag during its creation and is recorded as ".create".
  std::string tag;
  std::string deactivateChild;  // OnCreate deactivates this child by name
  bool deactivateSelf = false;
  bool throwInCreate = false;

  // These names are the keys that Obj's "fields" must use for a value to reach the probe.
  void DeclareFields(engine::FieldVisitor& v) override {
    Component::DeclareFields(v);
    v.Field("tag", tag);
    v.Field("deactivateChild", deactivateChild);
    v.Field("deactivateSelf", deactivateSelf);
    v.Field("throwInCreate", throwInCreate);
  }
  void OnCreate() override {
    // Recorded before anything else, so the call is in the list even when the lines below switch
    // the object off or throw.
    Calls().push_back(tag + ".create");
    // The child is used without a check, so data that names one must also contain it.
    if (!deactivateChild.empty()) sceneObject()->Find(deactivateChild)->SetActive(false);
    if (deactivateSelf) sceneObject()->SetActive(false);
    if (throwInCreate) throw std::runtime_error("boom in " + tag);
  }
  void OnEnable() override { Calls().push_back(tag + ".enable"); }
  void OnStart() override { Calls().push_back(tag + ".start"); }
  void OnDisable() override { Calls().push_back(tag + ".disable"); }
  void OnDestroy() override { Calls().push_back(tag + ".destroy"); }
};

class LifecycleTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Calls().clear();
  }
  // Builds the JSON of one object with one Probe. The extra text follows the tag directly and so
  // must begin with a comma; children is a comma-joined run of further Obj results without
  // brackets. Nothing is escaped, so names and tags must be plain text.
  static std::string Obj(const std::string& name, const std::string& tag, const std::string& extra = "",
                         const std::string& children = "", bool active = true, bool enabled = true) {
    return R"({"name": ")" + name + R"(", "active": )" + (active ? "true" : "false") +
           R"(, "components": [{"type": "test.Probe", "enabled": )" + (enabled ? "true" : "false") +
           R"(, "fields": {"tag": ")" + tag + "\"" + extra + R"(}}], "children": [)" + children + "]}";
  }
  // Copies the list and then empties it, so each comparison covers only the calls since the last
  // one.
  std::vector<std::string> TakeCalls() {
    auto out = Calls();
    Calls().clear();
    return out;
  }
};

using Calls_ = std::vector<std::string>;

TEST_F(LifecycleTest, SceneLoadCreatesInHierarchyOrderAfterAllFieldsAreFilled) {
  AddFile("scenes/S.scene.json", R"({"roots": [)" +
                                     Obj("A", "a", "", Obj("A1", "a1") + "," + Obj("A2", "a2", "", "", false)) + "," +
                                     Obj("B", "b") + "]}");
  ASSERT_TRUE(engine().LoadScene("S"));
  // Parent before child, and the whole of A's branch before B. The tags prove that the fields were
  // filled before OnCreate, or the entries would read ".create". A2 is inactive in the data and
  // gets nothing yet.
  EXPECT_EQ(TakeCalls(), (Calls_{"a.create", "a.enable", "a1.create", "a1.enable", "b.create", "b.enable"}));
  engine().Step();
  EXPECT_EQ(TakeCalls(), (Calls_{"a.start", "a1.start", "b.start"}));
  // The inactive one gets both calls inside the activation, then starts.
  world().FindRoot("A")->Find("A2")->SetActive(true);
  EXPECT_EQ(TakeCalls(), (Calls_{"a2.create", "a2.enable"}));
  engine().Step();
  EXPECT_EQ(TakeCalls(), (Calls_{"a2.start"}));
}

TEST_F(LifecycleTest, CreationCases) {
  struct Case {
    const char* name;
    std::string templ;
    // Switches the root off once Instantiate has returned, not from within an OnCreate.
    bool deactivateAfter;
    Calls_ expected;
  };
  // Where the root switches itself off, C gets no calls either, as it then sits under an inactive
  // object. In the first case the disable calls run from parent to child, as the creation calls
  // did.
  std::vector<Case> cases = {
      {"instantiation then deactivation runs creation first", Obj("T", "t", "", Obj("C", "c")), true,
       {"t.create", "t.enable", "c.create", "c.enable", "t.disable", "c.disable"}},
      {"an OnCreate that deactivates a child skips its creation",
       Obj("T", "t", R"(, "deactivateChild": "C")", Obj("C", "c")), false, {"t.create", "t.enable"}},
      {"an OnCreate that deactivates its own object gets no OnEnable",
       Obj("T", "t", R"(, "deactivateSelf": true)", Obj("C", "c")), false, {"t.create"}},
      {"a component disabled in data is created but not enabled", Obj("T", "t", "", "", true, false), false,
       {"t.create"}},
      {"an OnCreate that throws still counts as done and enables",
       Obj("T", "t", R"(, "throwInCreate": true)"), false, {"t.create", "t.enable"}},
  };
  ExpectError("boom in t");
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case writes the same template name, so the test also relies on Instantiate using the
    // newest text.
    AddFile(std::string("templates/T.template.json"), c.templ);
    Calls().clear();
    engine::SceneObject* root = engine::Instantiate("T");
    ASSERT_NE(root, nullptr);
    if (c.deactivateAfter) root->SetActive(false);
    EXPECT_EQ(TakeCalls(), c.expected);
    engine::Destroy(root);
    // Carries out the destruction, whose disable and destroy calls are then cleared so they do not
    // count for the next case.
    engine().Step();
    Calls().clear();
  }
}

TEST_F(LifecycleTest, RunTimeAdditionsAndEnableThroughAncestors) {
  engine::SceneObject* parent = engine::CreateObject("P");
  engine::SceneObject* child = engine::CreateObject("C", parent);
  auto* p = child->AddComponent<Probe>();
  p->tag = "late";  // the tag is set after the creation calls ran
  EXPECT_EQ(TakeCalls(), (Calls_{".create", ".enable"}));

  parent->SetActive(false);
  EXPECT_EQ(TakeCalls(), (Calls_{"late.disable"}));
  // No call comes of this, since the child was already off through its parent.
  child->SetActive(false);
  parent->SetActive(true);  // the child itself is still inactive
  EXPECT_TRUE(TakeCalls().empty());
  child->SetActive(true);
  EXPECT_EQ(TakeCalls(), (Calls_{"late.enable"}));

  // Added to an inactive object: created at first activation.
  engine::SceneObject* hidden = engine::CreateObject("H");
  hidden->SetActive(false);
  auto* q = hidden->AddComponent<Probe>();
  q->tag = "q";
  EXPECT_TRUE(TakeCalls().empty());
  hidden->SetActive(true);
  EXPECT_EQ(TakeCalls(), (Calls_{"q.create", "q.enable"}));

  // Disabled, the component is created but starts only once enabled.
  q->SetEnabled(false);
  engine().Step();
  // This is the first Step() of the test, so "late" starts only now, though it was created long
  // before. The disable comes first because SetEnabled calls it at once.
  EXPECT_EQ(TakeCalls(), (Calls_{"q.disable", "late.start"}));
  q->SetEnabled(true);
  engine().Step();
  EXPECT_EQ(TakeCalls(), (Calls_{"q.enable", "q.start"}));
}

// M's own active flag is never touched: what counts is whether every ancestor is active too.
TEST_F(LifecycleTest, ReparentingUnderAnInactiveObjectDisables) {
  engine::SceneObject* off = engine::CreateObject("Off");
  off->SetActive(false);
  engine::SceneObject* mover = engine::CreateObject("M");
  mover->AddComponent<Probe>()->tag = "m";
  Calls().clear();
  mover->SetParent(off);
  EXPECT_EQ(TakeCalls(), (Calls_{"m.disable"}));
  mover->SetParent(nullptr);
  EXPECT_EQ(TakeCalls(), (Calls_{"m.enable"}));
}

TEST_F(LifecycleTest, DestructionIsDeferredAndCountsAsNoneAtOnce) {
  engine::SceneObject* a = engine::CreateObject("A");
  engine::SceneObject* b = engine::CreateObject("B", a);
  a->AddComponent<Probe>()->tag = "a";
  auto* pb = b->AddComponent<Probe>();
  pb->tag = "b";
  engine::Ref<Probe> ref(pb);
  engine::Ref<engine::SceneObject> objRef(a);
  engine().Step();
  Calls().clear();

  engine::Destroy(a);
  // The references turn empty as soon as Destroy is called, although the objects exist until the
  // frame ends, so nothing can go on using an object that is about to go.
  EXPECT_FALSE(ref);
  EXPECT_FALSE(objRef);
  EXPECT_EQ(engine::FindObjectOfType<Probe>(), nullptr);
  EXPECT_EQ(world().roots().size(), 1u);  // still under its parent until the frame ends
  EXPECT_TRUE(TakeCalls().empty());
  EXPECT_THROW(ref->tag, engine::NullReferenceError);

  engine().Step();
  // Only "a" was passed to Destroy, but its child goes with it. Each object gets both its calls
  // before the next one's turn, parent first.
  EXPECT_EQ(TakeCalls(), (Calls_{"a.disable", "a.destroy", "b.disable", "b.destroy"}));
  EXPECT_TRUE(world().roots().empty());
  EXPECT_THROW(objRef->name(), engine::NullReferenceError);
  // A reference that was never set throws the same error as one whose object is gone.
  engine::Ref<Probe> empty;
  EXPECT_THROW(empty->tag, engine::NullReferenceError);
}

// An object never activated was never created in the component's eyes, so neither OnDisable nor
// OnDestroy is owed to it.
TEST_F(LifecycleTest, OnDestroyOnlyAfterOnCreate) {
  engine::SceneObject* hidden = engine::CreateObject("H");
  hidden->SetActive(false);
  hidden->AddComponent<Probe>()->tag = "never";
  engine::Destroy(hidden);
  engine().Step();
  EXPECT_TRUE(TakeCalls().empty());
}

TEST_F(LifecycleTest, RoutinesRunEachFrameAndStopWhenDisabled) {
  engine::SceneObject* o = engine::CreateObject("R");
  auto* p = o->AddComponent<Probe>();
  int steps = 0;
  // The function's answer says whether to go on. The limit of 100 lies far beyond the frames run
  // here, so only disabling can stop the count.
  p->StartRoutine([&] { return ++steps < 100; });
  EXPECT_EQ(steps, 1);  // the first step runs at once
  engine().Step(3);
  // One step at the start and one for each of three frames: 1 + 3 = 4.
  EXPECT_EQ(steps, 4);
  p->SetEnabled(false);
  engine().Step(3);
  EXPECT_EQ(steps, 4);
  int finite = 0;
  p->SetEnabled(true);
  p->StartRoutine([&] { return ++finite < 2; });
  engine().Step(5);
  // The first step gives 1 < 2 and goes on, the second gives 2 < 2 and ends the routine, so the
  // remaining four frames add nothing.
  EXPECT_EQ(finite, 2);
}

// Starts a counting routine from the frame phase it is told to.
class RoutineStarter : public engine::Component {
  ENGINE_TYPE(RoutineStarter, "test.RoutineStarter")
 public:
  // Input has no handler in this class; the test calls Begin from a button's click instead.
  enum class From { Start, Update, Input };
  From from = From::Start;
  int steps = 0;
  int started = 0;

  void Begin() {
    // OnUpdate asks again every frame, so only the first request may start the routine; a second
    // one would add its own steps to the count.
    if (started++ == 0) StartRoutine([this] { return ++steps < 100; });
  }
  void OnStart() override {
    if (from == From::Start) Begin();
  }
  void OnUpdate() override {
    if (from == From::Update) Begin();
  }
};

// A routine started during a frame takes its first step at once and waits
// for the next frame's routine phase for its second: one step per frame.
TEST_F(LifecycleTest, ARoutineStartedInsideAFrameTakesOneStepInThatFrame) {
  using From = RoutineStarter::From;
  for (From from : {From::Start, From::Update, From::Input}) {
    SCOPED_TRACE(int(from));
    engine::SceneObject* root = uitest::MakeRect("Root", nullptr, {0, 0, 720, 1280});
    auto* starter = root->AddComponent<RoutineStarter>();
    starter->from = from;
    engine::Button* button = uitest::MakeButton("go", root, {0, 0, 720, 1280});
    button->onClick.AddListener([starter] { starter->Begin(); });
    if (from == From::Input) {
      engine().Step();
      // The press alone starts nothing; the click comes with the release.
      uitest::Down({360, 640});
      EXPECT_EQ(starter->steps, 0);
      uitest::Up({360, 640});  // the click, in this frame's input phase
    } else {
      engine().Step();
    }
    // A second step in the same frame would make this 2, whichever phase the routine was started
    // from.
    EXPECT_EQ(starter->steps, 1) << "the frame it started in";
    engine().Step();
    EXPECT_EQ(starter->steps, 2);
    engine().Step(3);
    EXPECT_EQ(starter->steps, 5);
    // The button covers the whole screen, so it is removed before the next round puts its own in
    // the same place.
    engine::Destroy(root);
    engine().Step();
  }
}

class Thrower : public engine::Component {
  ENGINE_TYPE(Thrower, "test.Thrower")
  int updates = 0;
  void OnStart() override {
    // An int is no std::exception and carries no message, so the log can only call it unknown. It
    // is thrown in the routine's first step, which runs inside OnStart, yet it is logged as the
    // routine's.
    StartRoutine([]() -> bool { throw 42; });
  }
  void OnUpdate() override {
    // Counted before the throw, so the count shows that the component is still updated in the
    // frame after a failure.
    ++updates;
    throw std::runtime_error("update failed");
  }
};

// Each failure names the call, the component and its object.
TEST_F(LifecycleTest, ExceptionsInHandlersAreLoggedAndTheFrameGoesOn) {
  ExpectError("update failed");
  ExpectError("unknown exception");
  engine::SceneObject* parent = engine::CreateObject("P");
  auto* t = engine::CreateObject("T", parent)->AddComponent<Thrower>();
  engine().Step(2);
  EXPECT_EQ(t->updates, 2);
  // The routine's error appears once in two frames, as a routine that threw is not run again,
  // while OnUpdate is called and logged each frame.
  EXPECT_EQ(LogTexts(engine::LogLevel::Error),
            (std::vector<std::string>{"a routine of test.Thrower on 'P/T': an unknown exception",
                                      "OnUpdate of test.Thrower on 'P/T': update failed",
                                      "OnUpdate of test.Thrower on 'P/T': update failed"}));
}

TEST_F(LifecycleTest, BackgroundSceneLoadKeepsSurvivorsAndAppliesNextFrame) {
  AddFile("scenes/One.scene.json", R"({"roots": [)" + Obj("Keep", "keep") + "," + Obj("Old", "old") + "]}");
  AddFile("scenes/Two.scene.json", R"({"roots": [)" + Obj("New", "new") + "]}");
  ASSERT_TRUE(engine().LoadScene("One"));
  world().FindRoot("Keep")->DontDestroyOnLoad();
  engine().Step();
  Calls().clear();

  ASSERT_TRUE(engine().LoadSceneAsync("Two"));
  EXPECT_NE(world().FindRoot("Old"), nullptr);  // nothing changes before the next frame
  EXPECT_TRUE(TakeCalls().empty());
  engine().Step();
  // The new scene's objects are created, enabled and started before the old ones are disabled and
  // destroyed. Keep has no entry at all: surviving the change repeats none of its calls.
  EXPECT_EQ(TakeCalls(), (Calls_{"new.create", "new.enable", "new.start", "old.disable", "old.destroy"}));
  std::vector<std::string> names;
  for (auto* r : world().roots()) names.push_back(r->name());
  // The survivor keeps its place ahead of the new scene's roots.
  EXPECT_EQ(names, (std::vector<std::string>{"Keep", "New"}));
  EXPECT_EQ(engine().activeSceneName(), "Two");
}

}  // namespace
