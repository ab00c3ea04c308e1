/*
 * Runs SceneManagement in a test engine with two small scenes and checks which entries of its list
 * get loaded, when, and what is reported if one fails. InitializeManager only queues the flagged
 * scenes; each engine Step then completes one load, so the tests step once per expected scene.
 */
#include <string>
#include <vector>

#include "engine/app/SceneCalls.h"
#include "korvane/presentation/SceneManagement.h"
#include "tests/support/EngineFixture.h"

namespace {

using Strings = std::vector<std::string>;

class SceneManagementTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    AddFile("scenes/Lobby.scene.json", R"({"roots": [{"name": "LobbyRoot"}]})");
    AddFile("scenes/Game.scene.json", R"({"roots": [{"name": "GameRoot"}]})");
  }
  // sceneList is pasted into the template as it stands, so it must be a valid JSON array. Returns
  // null if the object or its component could not be made.
  SceneManagement* FromTemplate(const std::string& sceneList) {
    AddFile("templates/Scenes.template.json",
            R"({"name": "Scenes", "components": [{"type": "SceneManagement", "fields": {"sceneList": )" + sceneList +
                "}}]}");
    engine::SceneObject* object = engine::Instantiate("Scenes");
    return object ? object->GetComponent<SceneManagement>() : nullptr;
  }
  Strings Roots() {
    Strings out;
    for (auto* root : world().roots()) out.push_back(root->name());
    return out;
  }
};

TEST_F(SceneManagementTest, StartsTheFlaggedLoadsInListOrderAndSkipsTheOthers) {
  auto* scenes = FromTemplate(R"([{"sceneName": "Lobby", "immediateLoadAsync": true},
                                  {"sceneName": "NotShipped"},
                                  {"sceneName": "Game", "immediateLoadAsync": true}])");
  ASSERT_NE(scenes, nullptr);
  ASSERT_EQ(scenes->sceneList.size(), 3u);
  EXPECT_FALSE(scenes->sceneList[1].immediateLoadAsync);
  // Kept across scene loads, unlike the Scenes object, which shows that each load replaces the
  // other roots.
  engine::CreateObject("UIRoot")->DontDestroyOnLoad();

  scenes->InitializeManager();
  EXPECT_TRUE(engine().sceneLoadPending());
  EXPECT_EQ(Roots(), (Strings{"Scenes", "UIRoot"}));  // nothing waits for the loads
  // Lobby replaces the Scenes object that holds the component, so `scenes` is not used from here
  // on.
  engine().Step();
  EXPECT_EQ(Roots(), (Strings{"UIRoot", "LobbyRoot"}));
  engine().Step();
  EXPECT_EQ(Roots(), (Strings{"UIRoot", "GameRoot"}));
  EXPECT_EQ(engine().activeSceneName(), "Game");
  EXPECT_FALSE(engine().sceneLoadPending());
}

TEST_F(SceneManagementTest, AFlaggedSceneThatCannotLoadIsAnErrorNamingTheEntry) {
  ExpectError("Missing");
  auto* scenes = FromTemplate(R"([{"sceneName": "Missing", "immediateLoadAsync": true},
                                  {"sceneName": "Game", "immediateLoadAsync": true}])");
  scenes->InitializeManager();
  bool named = false;
  // Index and name together point to the faulty entry even if a scene is listed twice.
  for (auto& e : LogTexts(engine::LogLevel::Error)) named |= e.find("sceneList[0] 'Missing'") != std::string::npos;
  EXPECT_TRUE(named);
  // One step is enough: the failed entry takes no turn in the queue and does not hold up Game.
  engine().Step();
  EXPECT_EQ(engine().activeSceneName(), "Game");
}

TEST_F(SceneManagementTest, AnEmptyListLoadsNothing) {
  auto* scenes = FromTemplate("[]");
  scenes->InitializeManager();
  EXPECT_FALSE(engine().sceneLoadPending());
  EXPECT_TRUE(LogRecords().empty());
}

}  // namespace
