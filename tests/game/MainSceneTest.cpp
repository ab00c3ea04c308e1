#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/app/SceneCalls.h"
#include "korvane/core/Toolbox.h"
#include "tests/support/ShippedGameFixture.h"

namespace {

class MainSceneTest : public testsupport::ShippedGameTest {};

// The scene the game starts in: the registry must be up before anything
// asks it for a manager.
TEST_F(MainSceneTest, LoadsWithItsToolboxRegisteredAndKept) {
  ASSERT_NO_FATAL_FAILURE(LoadMainScene());
  engine().Step();

  Korvane::Toolbox* toolbox = Korvane::Toolbox::Instance().get();
  ASSERT_NE(toolbox, nullptr);
  EXPECT_EQ(toolbox->sceneObject()->parent(), nullptr);
  EXPECT_TRUE(toolbox->sceneObject()->survivesSceneLoad());
  EXPECT_EQ(engine::FindObjectsOfType<Korvane::Toolbox>(true).size(), 1u);
}

}  // namespace
