/*
 * Tests the Korvane::Toolbox registry: how it collects and initialises the managers below it,
 * finds or makes them on demand, and deals with a second toolbox. Scenes are put together as JSON
 * text and loaded through the engine. The manager classes defined here write each set-up into a
 * shared journal, which shows both the order and the number of initialisations. ToolboxTest
 * empties the journal before each test, and tests of a later stage clear journal and log again
 * once their preparation is done. ToolboxMergeTest builds on it for toolboxes that hand their
 * managers over to the registered one.
 */
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/app/SceneCalls.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "korvane/core/IManager.h"
#include "korvane/core/Toolbox.h"
#include "tests/support/EngineFixture.h"

namespace {

using engine::LogLevel;
using Korvane::Toolbox;
using Strings = std::vector<std::string>;

// Every InitializeManager call, as "<object name>:<class key>", in order.
Strings journal;

// Base of the test managers. TypeName() gives the key of the concrete class, so this one
// InitializeManager can journal for all of them.
class JournalManager : public engine::Component, public Korvane::IManager {
 public:
  // Counted for each object, where the journal only has names; 2 would mean that this very manager
  // was started twice.
  int initializations = 0;
  int toolboxIdAtInit = 0;  // the toolbox the manager was below when set up
  void InitializeManager() override {
    ++initializations;
    journal.push_back(name() + ":" + std::string(TypeName()));
    // Kept as an id and not as a pointer, because the toolbox may be destroyed by the time a test
    // asks. It stays 0 if there is no toolbox above.
    if (auto* toolbox = GetComponentInParent<Toolbox>()) toolboxIdAtInit = toolbox->GetInstanceID();
  }
};

class AlphaManager : public JournalManager {
  ENGINE_TYPE(AlphaManager, "Test.Registry.AlphaManager")
};

// A subclass with a class name of its own: it is no AlphaManager to the registry.
class DerivedAlphaManager : public AlphaManager {
  ENGINE_TYPE(DerivedAlphaManager, "Test.Registry.DerivedAlphaManager")
};

class BetaManager : public JournalManager {
  ENGINE_TYPE(BetaManager, "Test.Registry.BetaManager")
};

// A class outside any namespace is keyed by its bare name.
class GammaManager : public JournalManager {
  ENGINE_TYPE(GammaManager, "GammaManager")
};

class FailingManager : public JournalManager {
  ENGINE_TYPE(FailingManager, "Test.Registry.FailingManager")
 public:
  void InitializeManager() override {
    // The journal entry is written before the throw, so it proves that the call was made.
    JournalManager::InitializeManager();
    throw std::runtime_error("no sound device");
  }
};

// Looks up AlphaManager through the registered toolbox while initialising,
// and notes what it found.
class LookupManager : public JournalManager {
  ENGINE_TYPE(LookupManager, "Test.Registry.LookupManager")
 public:
  AlphaManager* found = nullptr;
  // Stays -1 if nothing was found, which tells that case apart from 0, found but not yet set up.
  int foundInitializations = -1;
  void InitializeManager() override {
    JournalManager::InitializeManager();
    // During a merge the registered toolbox is not the one this manager sits below, so the result
    // shows which of the two answered.
    found = Toolbox::Instance()->FindManager<AlphaManager>();
    if (found) foundInitializations = found->initializations;
  }
};

// While initialising, destroys the BetaManager on "Tools/Beta" and asks the
// toolbox for one, which makes and initialises a new one in its place.
class ReplacingManager : public JournalManager {
  ENGINE_TYPE(ReplacingManager, "Test.Registry.ReplacingManager")
 public:
  BetaManager* made = nullptr;
  void InitializeManager() override {
    JournalManager::InitializeManager();
    // Relies on the scene's layout: this object and "Beta" must be children of the same parent. No
    // frame passes before the next line, so GetManager has to treat a manager destroyed only just
    // now as missing.
    engine::Destroy(sceneObject()->parent()->Find("Beta"));
    made = Toolbox::Instance()->GetManager<BetaManager>();
  }
};

// The type is put in as it stands, so it must not hold characters that JSON would need escaped.
std::string Component(const std::string& type) { return R"({"type": ")" + type + R"("})"; }

// The argument is the inside of a JSON object, without its braces: "debugMode": true ends up as
// "fields": {"debugMode": true}, and the default gives empty fields.
std::string ToolboxComponent(const std::string& fields = "") {
  return R"({"type": "Korvane.Toolbox", "fields": {)" + fields + "}}";
}

class ToolboxTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The journal is global and would otherwise still hold the entries of the test before.
    journal.clear();
  }

  // Loads a scene made of the given root objects (JSON), as a scene load does.
  void LoadScene(const std::string& name, const std::string& roots) {
    // The text lands between the brackets of the roots array, so several objects are given with
    // commas between them.
    AddFile("scenes/" + name + ".scene.json", R"({"roots": [)" + roots + "]}");
    std::vector<std::string> errors;
    // A fatal assertion leaves only this helper; the calling test records the failure and runs on.
    ASSERT_TRUE(engine().LoadScene(name, &errors)) << (errors.empty() ? "" : errors.front());
  }

  // Finds a component by the path of its object. The part before the first slash names a root and
  // the rest goes to Find unchanged: "Tools/Sleeping/Alpha" takes the root "Tools" and looks for
  // "Sleeping/Alpha" below it. The result is null if the object or the component is missing.
  template <class T>
  T* ManagerOn(const std::string& path) {
    // Without a slash, find gives npos and substr returns the whole path, so "Tools" alone means
    // the root itself.
    engine::SceneObject* root = world().FindRoot(path.substr(0, path.find('/')));
    if (!root) return nullptr;
    engine::SceneObject* object = path.find('/') == std::string::npos ? root : root->Find(path.substr(path.find('/') + 1));
    return object ? object->GetComponent<T>() : nullptr;
  }

  Strings Texts(LogLevel level) const { return LogTexts(level); }
};

// Collection and initialisation ---------------------------------------------

TEST_F(ToolboxTest, CollectsOwnObjectAndDescendantsDepthFirstInactiveIncludedThenInitialisesInThatOrder) {
  // Covers the places where a manager can sit: on the toolbox's own object, on a child, on an
  // inactive child and below that inactive child. Plain has none and is simply passed over.
  LoadScene("Start", R"({
    "name": "Tools",
    "components": [)" + ToolboxComponent() + ", " + Component("GammaManager") + R"(],
    "children": [
      {"name": "Looker", "components": [)" + Component("Test.Registry.LookupManager") + R"(]},
      {"name": "Sleeping", "active": false, "components": [)" + Component("Test.Registry.BetaManager") + R"(],
       "children": [{"name": "Alpha", "components": [)" + Component("Test.Registry.AlphaManager") + R"(]}]},
      {"name": "Plain", "components": []}
    ]})");

  Toolbox* toolbox = Toolbox::Instance().get();
  ASSERT_NE(toolbox, nullptr);
  EXPECT_EQ(toolbox->sceneObject()->name(), "Tools");
  EXPECT_EQ(toolbox->registeredKeys(),
            (Strings{"GammaManager", "Test.Registry.LookupManager", "Test.Registry.BetaManager",
                     "Test.Registry.AlphaManager"}));
  EXPECT_EQ(journal, (Strings{"Tools:GammaManager", "Looker:Test.Registry.LookupManager",
                              "Sleeping:Test.Registry.BetaManager", "Alpha:Test.Registry.AlphaManager"}));

  // Everything is registered before anything is initialised: the looker
  // found its later sibling, not yet set up.
  auto* looker = ManagerOn<LookupManager>("Tools/Looker");
  ASSERT_NE(looker, nullptr);
  EXPECT_EQ(looker->found, ManagerOn<AlphaManager>("Tools/Sleeping/Alpha"));
  EXPECT_EQ(looker->foundInitializations, 0);

  // No fields are set on this toolbox, so surviving scene loads is the default.
  EXPECT_TRUE(toolbox->sceneObject()->survivesSceneLoad());
  // A failed lookup by the looker would have left a "doesn't exist" warning here.
  EXPECT_TRUE(Texts(LogLevel::Warning).empty());
  EXPECT_EQ(toolbox->GetManager<AlphaManager>()->initializations, 1);
}

TEST_F(ToolboxTest, DebugModeReportsCumulativeTimestampsAndStaysQuietOtherwise) {
  struct Case {
    std::string children;
    // Counts the lines for single managers only; the line for the whole toolbox is expected even
    // when there are none.
    int managerStamps;
  };
  const std::vector<Case> cases = {
      {R"([{"name": "A", "components": [)" + Component("Test.Registry.AlphaManager") + ", " +
           Component("Test.Registry.BetaManager") + "]}]",
       2},
      {"[]", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.children);
    // The toolbox of the case before outlives scene loads and would still be registered, making
    // this one the second.
    RestartEngine();
    ClearLog();
    LoadScene("Debug", R"({"name": "Tools", "components": [)" + ToolboxComponent(R"("debugMode": true)") +
                           R"(], "children": )" + c.children + "}");
    Strings infos = Texts(LogLevel::Info);
    std::vector<float> stamps;
    int managerStamps = 0;
    bool toolboxStampLast = false;
    for (const std::string& line : infos) {
      // Reset for each line, so it ends up true only if the very last info line is the toolbox's
      // own stamp.
      toolboxStampLast = false;
      const std::string manager = "Manager initialize timestamp: ";
      const std::string whole = "Toolbox initialize timestamp: ";
      // Searching backwards from position 0 can match only at the start, which makes this a prefix
      // test.
      if (line.rfind(manager, 0) == 0) {
        ++managerStamps;
        // stof reads the leading number and ignores any text after it.
        stamps.push_back(std::stof(line.substr(manager.size())));
      } else if (line.rfind(whole, 0) == 0) {
        toolboxStampLast = true;
        stamps.push_back(std::stof(line.substr(whole.size())));
      }
    }
    EXPECT_EQ(managerStamps, c.managerStamps);
    EXPECT_TRUE(toolboxStampLast);
    // The stamps are running totals: 0.1, 0.3, 0.4 would pass, while separate durations such as
    // 0.3, 0.1 would fail. Equal neighbours are allowed, since a set-up can be too short for the
    // clock to show.
    for (size_t i = 0; i < stamps.size(); ++i) {
      EXPECT_GE(stamps[i], 0.0f);
      if (i > 0) { EXPECT_GE(stamps[i], stamps[i - 1]) << "the times add up from the toolbox's start"; }
    }
  }

  RestartEngine();
  ClearLog();
  LoadScene("Quiet", R"({"name": "Tools", "components": [)" + ToolboxComponent() + R"(], "children": [
    {"name": "A", "components": [)" + Component("Test.Registry.AlphaManager") + "]}]}");
  for (const std::string& line : Texts(LogLevel::Info)) EXPECT_EQ(line.find("timestamp"), std::string::npos) << line;
}

TEST_F(ToolboxTest, SecondManagerOfOneClassIsRefusedWithAWarningAndStartUpGoesOn) {
  LoadScene("Twice", R"({"name": "Tools", "components": [)" + ToolboxComponent() + R"(], "children": [
    {"name": "First", "components": [)" + Component("Test.Registry.AlphaManager") + R"(]},
    {"name": "Second", "components": [)" + Component("Test.Registry.AlphaManager") + R"(]},
    {"name": "Beta", "components": [)" + Component("Test.Registry.BetaManager") + "]}]}");

  // Second has no entry and Beta after it does: the duplicate is not started, and it does not end
  // the start-up either.
  EXPECT_EQ(journal, (Strings{"First:Test.Registry.AlphaManager", "Beta:Test.Registry.BetaManager"}));
  EXPECT_EQ(Toolbox::Instance()->GetManager<AlphaManager>(), ManagerOn<AlphaManager>("Tools/First"));
  Strings warnings = Texts(LogLevel::Warning);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0],
            "Toolbox: 'Tools/Second' is a second Test.Registry.AlphaManager below the toolbox 'Tools'; it is neither "
            "registered nor initialised, 'Tools/First' stays registered under Test.Registry.AlphaManager");
}

TEST_F(ToolboxTest, AFailingInitialisationIsReportedAndTheNextManagersStillStart) {
  ExpectError("Test.Registry.FailingManager failed to initialise");
  LoadScene("Failing", R"({"name": "Tools", "components": [)" + ToolboxComponent() + R"(], "children": [
    {"name": "Broken", "components": [)" + Component("Test.Registry.FailingManager") + R"(]},
    {"name": "Alpha", "components": [)" + Component("Test.Registry.AlphaManager") + "]}]}");

  // The failing manager journals before it throws, so both entries are expected; without Alpha's,
  // the exception would have ended the start-up.
  EXPECT_EQ(journal, (Strings{"Broken:Test.Registry.FailingManager", "Alpha:Test.Registry.AlphaManager"}));
  // The end of the message is the text of the exception that the manager threw.
  EXPECT_TRUE(Logged(LogLevel::Error, "Toolbox: Test.Registry.FailingManager failed to initialise: no sound device"));
}

// Lookups and creation on demand ------------------------------------------

TEST_F(ToolboxTest, GetManagerCreatesAMissingManagerOnceUnderTheToolboxWithTwoMessages) {
  LoadScene("Empty", R"({"name": "Tools", "components": [)" + ToolboxComponent() + "]}");
  Toolbox* toolbox = Toolbox::Instance().get();
  ClearLog();

  struct Case {
    std::string key;
    // Returns the common base, so one loop can check managers of different classes.
    std::function<JournalManager*()> get;
  };
  const std::vector<Case> cases = {
      {"GammaManager", [&] { return toolbox->GetManager<GammaManager>(); }},
      {"Test.Registry.BetaManager", [&] { return toolbox->GetManager<BetaManager>(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    ClearLog();
    journal.clear();
    JournalManager* made = c.get();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->sceneObject()->name(), c.key);
    EXPECT_EQ(made->sceneObject()->parent(), toolbox->sceneObject());
    // The new object is named after the key, so both sides of the colon are the same, as in
    // "GammaManager:GammaManager".
    EXPECT_EQ(journal, (Strings{c.key + ":" + c.key}));
    EXPECT_EQ(LogLines(), (Strings{"warning: " + c.key + " doesn't exist", "info: " + c.key + " adding component to ToolBox"}));

    ClearLog();
    // The second call has to find what the first one made: the same pointer, no further set-up and
    // no message.
    EXPECT_EQ(c.get(), made);
    EXPECT_EQ(made->initializations, 1);
    EXPECT_TRUE(LogLines().empty());
  }
}

TEST_F(ToolboxTest, FindManagerReportsAMissingKeyAndMatchesTheExactClassOnly) {
  LoadScene("Derived", R"({"name": "Tools", "components": [)" + ToolboxComponent() + R"(], "children": [
    {"name": "Derived", "components": [)" + Component("Test.Registry.DerivedAlphaManager") + "]}]}");
  Toolbox* toolbox = Toolbox::Instance().get();
  ClearLog();

  // FindManager only looks. Where GetManager would go on to add the component and log a second
  // line, this leaves the warning alone.
  EXPECT_EQ(toolbox->FindManager<BetaManager>(), nullptr);
  EXPECT_EQ(LogLines(), (Strings{"warning: Test.Registry.BetaManager doesn't exist"}));

  // The subclass sits under its own key; the base class is not found in it.
  ClearLog();
  EXPECT_EQ(toolbox->FindManager<AlphaManager>(), nullptr);
  EXPECT_EQ(LogLines(), (Strings{"warning: Test.Registry.AlphaManager doesn't exist"}));
  // With only the subclass registered, this makes a new object of the plain class and does not
  // hand out the subclass as its base.
  AlphaManager* plain = toolbox->GetManager<AlphaManager>();
  EXPECT_EQ(plain->TypeName(), "Test.Registry.AlphaManager");
  EXPECT_NE(plain, toolbox->FindManager<DerivedAlphaManager>());
  EXPECT_EQ(toolbox->FindManager<DerivedAlphaManager>(), ManagerOn<DerivedAlphaManager>("Tools/Derived"));
}

TEST_F(ToolboxTest, ADestroyedManagerIsReplacedByANewWorkingOne) {
  LoadScene("Start", R"({"name": "Tools", "components": [)" + ToolboxComponent() + R"(], "children": [
    {"name": "Alpha", "components": [)" + Component("Test.Registry.AlphaManager") + "]}]}");
  Toolbox* toolbox = Toolbox::Instance().get();
  // No frame is run before the lookup below, so GetManager meets a manager whose destruction has
  // only just been asked for.
  engine::Destroy(ManagerOn<AlphaManager>("Tools/Alpha")->sceneObject());
  ClearLog();
  journal.clear();

  AlphaManager* fresh = toolbox->GetManager<AlphaManager>();
  ASSERT_NE(fresh, nullptr);
  EXPECT_FALSE(fresh->IsDestroyed());
  EXPECT_EQ(fresh->sceneObject()->name(), "Test.Registry.AlphaManager");
  EXPECT_EQ(journal, (Strings{"Test.Registry.AlphaManager:Test.Registry.AlphaManager"}));
  EXPECT_EQ(LogLines(), (Strings{"warning: Test.Registry.AlphaManager doesn't exist",
                                 "info: Test.Registry.AlphaManager adding component to ToolBox"}));
  // Lets the old manager's destruction finish, which must not take away the new entry under the
  // same key.
  engine().Step();
  EXPECT_EQ(toolbox->GetManager<AlphaManager>(), fresh);
  // One key and not two: the new manager has taken over the place of the old one.
  EXPECT_EQ(toolbox->registeredKeys(), (Strings{"Test.Registry.AlphaManager"}));
}

// A manager made on demand during a sibling's set-up, in the place of a
// collected one that was destroyed, has been set up then; the start-up
// does not set it up a second time when it reaches that key.
TEST_F(ToolboxTest, AManagerMadeInPlaceOfADestroyedOneDuringStartUpIsInitialisedOnce) {
  // Replacer has to stand before Beta, so that it can destroy Beta before the start-up reaches it.
  LoadScene("Start", R"({"name": "Tools", "components": [)" + ToolboxComponent() + R"(], "children": [
    {"name": "Replacer", "components": [)" + Component("Test.Registry.ReplacingManager") + R"(]},
    {"name": "Beta", "components": [)" + Component("Test.Registry.BetaManager") + "]}]}");
  auto* replacer = ManagerOn<ReplacingManager>("Tools/Replacer");
  ASSERT_NE(replacer, nullptr);
  ASSERT_NE(replacer->made, nullptr);
  EXPECT_EQ(replacer->made->initializations, 1);
  // The collected Beta has no entry, as it was destroyed before its turn. The only BetaManager
  // entry carries the name of the object made on demand.
  EXPECT_EQ(journal, (Strings{"Replacer:Test.Registry.ReplacingManager",
                              "Test.Registry.BetaManager:Test.Registry.BetaManager"}));
  EXPECT_EQ(Toolbox::Instance()->GetManager<BetaManager>(), replacer->made);
}

TEST_F(ToolboxTest, FacadeMessagesAreDroppedOutsideTheDevelopmentConfiguration) {
  LoadScene("Empty", R"({"name": "Tools", "components": [)" + ToolboxComponent(R"("debugMode": true)") + "]}");
  // Switched off after the load, so the lookup runs in the quiet setting. The toolbox has
  // debugMode on, which shows that this does not bring the messages back.
  engine::Settings::SetDevelopment(false);
  ClearLog();
  // The manager does not exist yet, so in the development configuration this call would log two
  // lines.
  EXPECT_NE(Toolbox::Instance()->GetManager<GammaManager>(), nullptr);
  EXPECT_TRUE(LogLines().empty());
}

// Later toolboxes -------------------------------------------------------------

const char* kRegisteredScene = R"({"name": "Tools", "components": [TOOLBOX], "children": [
    {"name": "Alpha", "components": [{"type": "Test.Registry.AlphaManager"}]},
    {"name": "Beta", "components": [{"type": "Test.Registry.BetaManager"}]}]})";

// Puts the toolbox's JSON in place of the seven letters TOOLBOX. The scene must contain that word,
// since the position is used without a check. The text is taken by value, so the shared template
// stays as it is.
std::string WithToolbox(std::string scene, const std::string& fields) {
  scene.replace(scene.find("TOOLBOX"), 7, ToolboxComponent(fields));
  return scene;
}

TEST_F(ToolboxTest, ASecondToolboxWithoutMergingIsDestroyedBeforeAnyOfItsManagersStarts) {
  // With no fields set, the toolbox survives scene loads and does not merge, so loading this scene
  // twice puts a second toolbox beside the first.
  LoadScene("Level", WithToolbox(kRegisteredScene, ""));
  Toolbox* registered = Toolbox::Instance().get();
  auto* alpha = registered->GetManager<AlphaManager>();
  engine().Step();
  journal.clear();
  ClearLog();

  // The same scene again: its toolbox and managers come back.
  ASSERT_TRUE(engine().LoadScene("Level"));
  // The second toolbox came with two managers, and neither was set up before it gave way.
  EXPECT_TRUE(journal.empty());
  EXPECT_EQ(Texts(LogLevel::Info), (Strings{"Destroying second Toolbox instance"}));
  EXPECT_EQ(Toolbox::Instance(), registered);
  engine().Step();

  std::vector<Toolbox*> toolboxes = engine::FindObjectsOfType<Toolbox>(true);
  ASSERT_EQ(toolboxes.size(), 1u);
  EXPECT_EQ(toolboxes[0], registered);
  EXPECT_EQ(engine::FindObjectsOfType<AlphaManager>(true).size(), 1u);
  // The same pointer and a single set-up: the AlphaManager that came with the reload has not
  // touched the registered one.
  EXPECT_EQ(registered->GetManager<AlphaManager>(), alpha);
  EXPECT_EQ(alpha->initializations, 1);
}

TEST_F(ToolboxTest, AToolboxMadeAfterTheRegisteredOneWasDestroyedTakesItsPlace) {
  LoadScene("Level", WithToolbox(kRegisteredScene, ""));
  Toolbox* first = Toolbox::Instance().get();
  engine::Destroy(first->sceneObject());
  // Null already in the frame of the destruction, before any step.
  EXPECT_EQ(Toolbox::Instance(), nullptr);
  // A lookup without a registered toolbox is the engine's null-reference
  // error, which the engine catches and logs, never a crash.
  EXPECT_THROW(Toolbox::Instance()->GetManager<GammaManager>(), engine::NullReferenceError);
  engine().Step();
  journal.clear();
  ClearLog();

  LoadScene("Other", R"({"name": "Tools2", "components": [)" + ToolboxComponent() + R"(], "children": [
    {"name": "Gamma", "components": [)" + Component("GammaManager") + "]}]}");
  Toolbox* second = Toolbox::Instance().get();
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->sceneObject()->name(), "Tools2");
  EXPECT_EQ(journal, (Strings{"Gamma:GammaManager"}));
  // With the first toolbox gone, this one is not a second and must not be turned away.
  EXPECT_FALSE(Logged(LogLevel::Info, "Destroying second Toolbox instance"));
}

TEST_F(ToolboxTest, TheRegisteredToolboxBelongsToItsEngine) {
  LoadScene("Level", WithToolbox(kRegisteredScene, ""));
  ASSERT_NE(Toolbox::Instance(), nullptr);
  RestartEngine();
  // No scene has been loaded since the restart, so a toolbox found here could only be left over
  // from the engine before.
  EXPECT_EQ(Toolbox::Instance(), nullptr);
}

TEST_F(ToolboxTest, DontDestroyOnLoadDecidesWhetherTheToolboxOutlivesItsScene) {
  LoadScene("Kept", R"({"name": "Tools", "components": [)" + ToolboxComponent(R"("dontDestroyOnLoad": false)") + "]}");
  EXPECT_FALSE(Toolbox::Instance()->sceneObject()->survivesSceneLoad());
  // This scene has no toolbox of its own, so anything Instance() gave afterwards would be the old
  // one.
  LoadScene("Next", R"({"name": "Nothing", "components": []})");
  engine().Step();
  EXPECT_EQ(Toolbox::Instance(), nullptr);
}

// Merging -----------------------------------------------------------------

class ToolboxMergeTest : public ToolboxTest {
 protected:
  // The registered toolbox with AlphaManager and BetaManager, allowing merges.
  void StartRegistered(const std::string& mergeMethod) {
    // The argument is the method's name as the scene file spells it, such as KeepOldManager, and
    // is put between quotes here.
    LoadScene("Level", WithToolbox(kRegisteredScene,
                                   R"("allowMergeToolbox": true, "mergeMethod": ")" + mergeMethod + R"(")"));
    registered = Toolbox::Instance().get();
    // Taken before the merge, so that a test can ask later whether these very managers were kept
    // or replaced.
    registeredAlpha = ManagerOn<AlphaManager>("Tools/Alpha");
    registeredBeta = ManagerOn<BetaManager>("Tools/Beta");
    // Drops the set-ups of the first scene; from here on the journal holds only what comes after.
    journal.clear();
    ClearLog();
  }
  // A later scene whose toolbox holds a new AlphaManager, a GammaManager
  // and a LookupManager.
  void LoadMerging(const std::string& fields = R"("debugMode": true)") {
    // The fields are those of the merging toolbox alone. Whether and how to merge was set on the
    // registered one in StartRegistered.
    LoadScene("Merging", R"({"name": "Tools2", "components": [)" + ToolboxComponent(fields) + R"(], "children": [
      {"name": "Alpha2", "components": [)" + Component("Test.Registry.AlphaManager") + R"(]},
      {"name": "Gamma2", "components": [)" + Component("GammaManager") + R"(]},
      {"name": "Looker2", "components": [)" + Component("Test.Registry.LookupManager") + "]}]}");
    // The merging toolbox is gone by now; its managers remember it.
    for (JournalManager* m : engine::FindObjectsOfType<JournalManager>(true))
      if (m->name() == "Gamma2") mergingId = m->toolboxIdAtInit;
    // Zero would mean that Gamma2 was not found, or had no toolbox above it during its set-up.
    ASSERT_NE(mergingId, 0);
    // The id of the registered toolbox here would mean that Gamma2 was moved first and set up
    // afterwards.
    ASSERT_NE(mergingId, registered->GetInstanceID());
  }

  Toolbox* registered = nullptr;
  AlphaManager* registeredAlpha = nullptr;
  BetaManager* registeredBeta = nullptr;
  // Read from Gamma2, because the registered toolbox has no GammaManager: with either merge method
  // that newcomer is taken over and can still be asked.
  int mergingId = 0;
};

TEST_F(ToolboxMergeTest, ReplaceWithNewManagerInitialisesTheNewcomersThenReplacesTheRegisteredOnes) {
  StartRegistered("ReplaceWithNewManager");
  LoadMerging();
  // Looked up below "Tools" and not "Tools2", as the objects have already moved when the load
  // returns.
  auto* newAlpha = ManagerOn<AlphaManager>("Tools/Alpha2");
  auto* gamma = ManagerOn<GammaManager>("Tools/Gamma2");
  auto* looker = ManagerOn<LookupManager>("Tools/Looker2");
  ASSERT_TRUE(newAlpha && gamma && looker);

  // Initialised in the merging toolbox, once; the lookup during it reached
  // the registered toolbox, which still held its own AlphaManager.
  EXPECT_EQ(journal, (Strings{"Alpha2:Test.Registry.AlphaManager", "Gamma2:GammaManager",
                              "Looker2:Test.Registry.LookupManager"}));
  EXPECT_EQ(looker->found, registeredAlpha);

  EXPECT_EQ(Toolbox::Instance(), registered);
  EXPECT_TRUE(registeredAlpha->IsDestroyed());
  // No newcomer has this class, so replacing does not touch it.
  EXPECT_FALSE(registeredBeta->IsDestroyed());
  EXPECT_EQ(registered->GetManager<AlphaManager>(), newAlpha);
  EXPECT_EQ(registered->GetManager<GammaManager>(), gamma);
  EXPECT_EQ(registered->GetManager<BetaManager>(), registeredBeta);
  // A replaced key goes to the end. The order was Alpha, Beta; taking Alpha out leaves Beta, and
  // the newcomers follow in their own order: Alpha, Gamma, Lookup.
  EXPECT_EQ(registered->registeredKeys(),
            (Strings{"Test.Registry.BetaManager", "Test.Registry.AlphaManager", "GammaManager",
                     "Test.Registry.LookupManager"}));
  // The merging toolbox is already destroyed, so it is asked for by id and not through a pointer.
  EXPECT_EQ(engine::Object::FindLive(mergingId), nullptr);

  std::string id = std::to_string(mergingId);
  Strings infos = Texts(LogLevel::Info);
  // Only the last three lines are compared, since debugMode writes time stamps as well. With fewer
  // than three, the unsigned subtractions below would wrap round, so the test must stop here.
  ASSERT_GE(infos.size(), 3u);
  EXPECT_EQ(infos[infos.size() - 3], "Merging Toolbox: " + id);
  EXPECT_EQ(infos[infos.size() - 2], "Merge Toolbox Complete: " + id);
  EXPECT_EQ(infos[infos.size() - 1], "Destroying second Toolbox instance");

  engine().Step();
  EXPECT_EQ(engine::FindObjectsOfType<Toolbox>(true).size(), 1u);
  // The three newcomers and the untouched Beta all have to be direct children of the registered
  // toolbox's object.
  for (const char* path : {"Alpha2", "Gamma2", "Looker2", "Beta"}) {
    SCOPED_TRACE(path);
    engine::SceneObject* moved = registered->sceneObject()->Find(path);
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved->parent(), registered->sceneObject());
  }
  // The replaced manager's whole object is gone, not just the component on it.
  EXPECT_EQ(registered->sceneObject()->Find("Alpha"), nullptr);
  // Moving to the other toolbox must not set the manager up again.
  EXPECT_EQ(newAlpha->initializations, 1);
}

TEST_F(ToolboxMergeTest, KeepOldManagerAddsOnlyWhatTheRegisteredToolboxLacks) {
  StartRegistered("KeepOldManager");
  LoadMerging(R"("debugMode": false)");
  auto* gamma = ManagerOn<GammaManager>("Tools/Gamma2");
  ASSERT_NE(gamma, nullptr);
  // Alpha2 is set up too, although it will not be taken: the merging toolbox starts its managers
  // first, and the choice between old and new comes after.
  EXPECT_EQ(journal, (Strings{"Alpha2:Test.Registry.AlphaManager", "Gamma2:GammaManager",
                              "Looker2:Test.Registry.LookupManager"}));

  EXPECT_EQ(registered->GetManager<AlphaManager>(), registeredAlpha);
  EXPECT_EQ(registered->GetManager<GammaManager>(), gamma);
  EXPECT_EQ(gamma->toolboxIdAtInit, mergingId);
  // Skipping a key the registered toolbox holds is silent.
  EXPECT_TRUE(Texts(LogLevel::Warning).empty());
  // Without debugMode the two lines about the merge are missing, and only the destruction is
  // noted.
  EXPECT_EQ(Texts(LogLevel::Info), (Strings{"Destroying second Toolbox instance"}));

  // The newcomer that was not taken went with its toolbox.
  EXPECT_EQ(engine::FindObjectsOfType<AlphaManager>(true), (std::vector<AlphaManager*>{registeredAlpha}));
  engine().Step();
  EXPECT_EQ(engine::FindObjectsOfType<Toolbox>(true).size(), 1u);
}

TEST_F(ToolboxMergeTest, KeepOldManagerTakesTheNewcomerForAKeyWhoseManagerWasDestroyed) {
  StartRegistered("KeepOldManager");
  engine::Destroy(registeredAlpha->sceneObject());
  // The old manager is completely gone before the merge, so there is none to keep under its key.
  engine().Step();
  LoadMerging(R"("debugMode": false)");
  AlphaManager* alpha = registered->GetManager<AlphaManager>();
  // The name is what proves the merge. Had the newcomer been turned away, GetManager would have
  // made a manager on an object called "Test.Registry.AlphaManager".
  EXPECT_EQ(alpha->sceneObject()->name(), "Alpha2");
  EXPECT_EQ(alpha->sceneObject()->parent(), registered->sceneObject());
  EXPECT_EQ(alpha->initializations, 1);
}

TEST_F(ToolboxMergeTest, ManagersOnTheToolboxesOwnObjectsMoveAndGoAloneNeverTheToolbox) {
  // Here the manager shares its object with the toolbox, so moving or destroying the whole object
  // would take the toolbox along.
  LoadScene("Level", R"({"name": "Tools", "components": [)" +
                         ToolboxComponent(R"("allowMergeToolbox": true, "mergeMethod": "ReplaceWithNewManager")") +
                         ", " + Component("Test.Registry.AlphaManager") + "]}");
  registered = Toolbox::Instance().get();
  AlphaManager* oldAlpha = registered->GetComponent<AlphaManager>();
  // The merging toolbox sets no fields, so the merge follows the settings of the registered one.
  LoadScene("Merging", R"({"name": "Tools2", "components": [)" + ToolboxComponent() + ", " +
                           Component("Test.Registry.AlphaManager") + "]}");
  EXPECT_TRUE(oldAlpha->IsDestroyed());
  engine().Step();

  EXPECT_EQ(Toolbox::Instance(), registered);
  // The replaced manager sat on this toolbox's object; only that component may go.
  EXPECT_FALSE(registered->IsDestroyed());
  AlphaManager* alpha = registered->GetManager<AlphaManager>();
  ASSERT_NE(alpha, oldAlpha);
  EXPECT_FALSE(alpha->IsDestroyed());
  EXPECT_EQ(alpha->sceneObject()->parent(), registered->sceneObject());
  // The newcomer could not bring the merging toolbox's object with it, so its class is now found
  // on a separate child object named after the key.
  EXPECT_EQ(alpha->sceneObject()->name(), "Test.Registry.AlphaManager");
  EXPECT_EQ(alpha->initializations, 1);
  EXPECT_EQ(engine::FindObjectsOfType<Toolbox>(true).size(), 1u);
  EXPECT_EQ(engine::FindObjectsOfType<AlphaManager>(true), (std::vector<AlphaManager*>{alpha}));
}

}  // namespace
