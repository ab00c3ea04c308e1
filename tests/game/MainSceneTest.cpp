#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/app/Scene.h"
#include "korvane/core/Toolbox.h"
#include "tests/support/EngineFixture.h"

namespace {

class MainSceneTest : public testsupport::EngineTest {
 protected:
  engine::EngineOptions Options() override {
    engine::EngineOptions o = EngineTest::Options();
    o.assetRoot = ShippedAssets();
    return o;
  }
};

// The scene the game starts in: the registry must be up before anything
// asks it for a manager.
TEST_F(MainSceneTest, LoadsWithItsToolboxRegisteredAndKept) {
  std::vector<std::string> errors;
  ASSERT_TRUE(engine().LoadScene("Main", &errors)) << (errors.empty() ? "" : errors.front());
  EXPECT_TRUE(errors.empty());
  engine().Step();

  Korvane::Toolbox* toolbox = Korvane::Toolbox::Instance().get();
  ASSERT_NE(toolbox, nullptr);
  EXPECT_EQ(toolbox->sceneObject()->parent(), nullptr);
  EXPECT_TRUE(toolbox->sceneObject()->survivesSceneLoad());
  EXPECT_EQ(engine::FindObjectsOfType<Korvane::Toolbox>(true).size(), 1u);
}

}  // namespace
