/*
 * Exercises the lookup behind Korvane::Singleton through small component classes defined here. The
 * tests place instances in the scene, or leave it empty, then call Instance() and compare the
 * returned pointer and the exact log lines. Since those comparisons take in the whole log,
 * ClearLog() comes between the preparation and the calls under test. Once an instance has been
 * destroyed, the class answers null until the engine is restarted.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/app/SceneCalls.h"
#include "engine/core/Log.h"
#include "korvane/core/Singleton.h"
#include "tests/support/EngineFixture.h"

namespace {

using engine::LogLevel;
using Strings = std::vector<std::string>;

class Jukebox : public Korvane::Singleton<Jukebox> {
  ENGINE_TYPE(Jukebox, "Test.Single.Jukebox")
};

// A second class: its state is its own.
class Doorbell : public Korvane::Singleton<Doorbell> {
  ENGINE_TYPE(Doorbell, "Doorbell")
};

// Asks for the instance while it is being made, as a manager's set-up may.
class Echo : public Korvane::Singleton<Echo> {
  ENGINE_TYPE(Echo, "Test.Single.Echo")

 public:
  Echo* seenAtCreation = nullptr;
  // Runs inside the outer Instance() call, before that call has returned; a lookup that did not
  // know of the object being made would start a second creation here.
  void OnCreate() override { seenAtCreation = Echo::Instance(); }
};

const std::string kMade = "[Singleton] An instance of Test.Single.Jukebox is needed in the scene, so "
                          "'(singleton) Test.Single.Jukebox (SceneObject)' was created with DontDestroyOnLoad.";
const std::string kGone = "[Singleton] Instance 'Test.Single.Jukebox' already destroyed on application quit. "
                          "Won't create again - returning null.";
// The comparison is exact, so the two spaces before the dash count.
const std::string kTwo = "[Singleton] Something went really wrong  - there should never be more than 1 singleton! "
                         "Reopenning the scene might fix it.";

class SingletonTest : public testsupport::EngineTest {
 protected:
  // The active flag is set before the component is added, so a Jukebox on an inactive holder has
  // never been active.
  Jukebox* Place(const std::string& objectName, bool active = true) {
    engine::SceneObject* holder = engine::CreateObject(objectName);
    holder->SetActive(active);
    return holder->AddComponent<Jukebox>();
  }
};

TEST_F(SingletonTest, UsesTheOneInTheSceneAndSaysSoOnlyTheFirstTime) {
  Place("Sleeping", false);  // inactive ones are not found
  Jukebox* placed = Place("Speakers");
  ClearLog();

  EXPECT_EQ(Jukebox::Instance(), placed);
  EXPECT_EQ(LogLines(), (Strings{"info: [Singleton] Using instance already created: Speakers"}));
  ClearLog();
  EXPECT_EQ(Jukebox::Instance(), placed);
  EXPECT_TRUE(LogLines().empty());
}

TEST_F(SingletonTest, MakesOneThatSurvivesSceneLoadsWhenThereIsNone) {
  Jukebox* made = Jukebox::Instance();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->sceneObject()->name(), "(singleton) Test.Single.Jukebox");
  EXPECT_TRUE(made->sceneObject()->survivesSceneLoad());
  EXPECT_EQ(LogLines(), (Strings{"info: " + kMade}));

  AddFile("scenes/Next.scene.json", R"({"roots": [{"name": "Other", "components": []}]})");
  ASSERT_TRUE(engine().LoadScene("Next"));
  // Gives the load a frame to finish any destruction, so that the count below would show a lost or
  // doubled instance.
  engine().Step();
  ClearLog();
  EXPECT_EQ(Jukebox::Instance(), made);
  EXPECT_EQ(engine::FindObjectsOfType<Jukebox>().size(), 1u);
  EXPECT_TRUE(LogLines().empty());
}

TEST_F(SingletonTest, ACreationThatAsksForTheInstanceGetsTheOneBeingMade) {
  Echo* made = Echo::Instance();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->seenAtCreation, made);
  EXPECT_EQ(engine::FindObjectsOfType<Echo>().size(), 1u);
  EXPECT_EQ(Echo::Instance(), made);
}

TEST_F(SingletonTest, TwoInTheSceneAreReportedOnceAndTheFirstIsUsed) {
  ExpectError("should never be more than 1 singleton");
  Jukebox* first = Place("First");
  Place("Second");
  ClearLog();

  EXPECT_EQ(Jukebox::Instance(), first);
  EXPECT_EQ(Jukebox::Instance(), first);
  // Two calls, one line: the report belongs to the first lookup.
  EXPECT_EQ(LogLines(), (Strings{"error: " + kTwo}));
}

TEST_F(SingletonTest, AfterAnyInstanceIsDestroyedNoneIsHandedOutOrMadeAgain) {
  struct Case {
    const char* what;
    bool destroyTheInstance;
    bool stepFirst;  // let the destruction finish (OnDestroy) before asking
  };
  for (Case c : {Case{"the instance, same frame", true, false}, Case{"the instance, next frame", true, true},
                 Case{"another one", false, true}}) {
    SCOPED_TRACE(c.what);
    // A destruction closes the class for the rest of that engine's life, so each case needs an
    // engine of its own.
    RestartEngine();
    Jukebox* instance = Place("Speakers");
    // The instance is settled before the spare exists; otherwise the lookup would meet two and
    // report the error instead.
    ASSERT_EQ(Jukebox::Instance(), instance);
    Jukebox* spare = Place("Spare");
    engine().Step();
    // Destroying the spare, which Instance() did not hand out, closes the class just as destroying
    // the instance does.
    engine::Destroy(c.destroyTheInstance ? instance->sceneObject() : spare->sceneObject());
    if (c.stepFirst) engine().Step();
    ClearLog();

    EXPECT_EQ(Jukebox::Instance(), nullptr);
    EXPECT_EQ(Jukebox::Instance(), nullptr);
    // Unlike the message about a found instance, this warning comes with both calls.
    EXPECT_EQ(LogLines(), (Strings{"warning: " + kGone, "warning: " + kGone}));
    EXPECT_TRUE(Jukebox::applicationIsQuitting());
    // The one left is not handed out, and nothing new was made.
    EXPECT_EQ(engine::FindObjectsOfType<Jukebox>(true).size(), 1u);
  }
}

TEST_F(SingletonTest, StateIsPerClassAndPerEngine) {
  Jukebox* made = Jukebox::Instance();
  engine::Destroy(made->sceneObject());
  engine().Step();
  ASSERT_TRUE(Jukebox::applicationIsQuitting());

  // Another class is untouched by it.
  EXPECT_NE(Doorbell::Instance(), nullptr);
  // Would be true if the flag were shared between singleton classes.
  EXPECT_FALSE(Doorbell::applicationIsQuitting());

  // A new engine starts afresh.
  RestartEngine();
  EXPECT_FALSE(Jukebox::applicationIsQuitting());
  Jukebox* again = Jukebox::Instance();
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->sceneObject()->name(), "(singleton) Test.Single.Jukebox");
}

}  // namespace
