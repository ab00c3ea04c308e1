#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/app/Engine.h"
#include "engine/core/Errors.h"
#include "engine/core/RandomSource.h"
#include "engine/render/FrameOutput.h"
#include "engine/scene/World.h"
#include "engine/storage/Storage.h"
#include "engine/ui/UIModule.h"
#include "tests/support/EngineFixture.h"

namespace {

class RunningEngineTest : public testsupport::EngineTest {};

// Every service is the running engine's, and without one each use is the
// engine's own error naming the service: no stand-in storage in the
// player's real folder, no clock-seeded random source.
TEST_F(RunningEngineTest, ServicesAreTheRunningEnginesAndAnErrorWithoutOne) {
  EXPECT_EQ(&engine::Engine::Current(), &engine());
  EXPECT_EQ(&engine::World::Current(), &world());
  EXPECT_EQ(&engine::Storage::Current(), &engine().storage());
  EXPECT_EQ(&engine::Random::Source(), &engine().random());
  EXPECT_EQ(&engine::UIModule::Current(), engine().Module<engine::UIModule>());
  engine().Step();
  EXPECT_EQ(engine::FrameOutput::Latest(), &engine::UIModule::Current().frame());
  ASSERT_NE(engine::RunningEngine::IfRunning(), nullptr);
  EXPECT_EQ(engine::RunningEngine::IfRunning()->engine, &engine());

  StopEngine();
  EXPECT_EQ(engine::RunningEngine::IfRunning(), nullptr);  // the one way that may find nothing
  struct Case {
    const char* service;
    std::function<void()> use;
  };
  const std::vector<Case> cases = {
      {"the engine", [] { engine::Engine::Current(); }},
      {"the world", [] { engine::World::Current(); }},
      {"the UI", [] { engine::UIModule::Current(); }},
      {"the player's storage", [] { engine::Storage::Current(); }},
      {"the play random source", [] { engine::Random::Value(); }},
      {"the frame output", [] { engine::FrameOutput::Latest(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.service);
    try {
      c.use();
      ADD_FAILURE() << "no error without an engine";
    } catch (const engine::NoEngineError& e) {
      EXPECT_EQ(std::string(e.what()),
                std::string(c.service) + " was asked for while no engine runs; start an engine::Engine first");
    }
  }
}

TEST_F(RunningEngineTest, OneEngineAtATimeAndTheNextOneTakesOver) {
  EXPECT_THROW(engine::Engine second(Options()), std::logic_error);
  EXPECT_EQ(&engine::Engine::Current(), &engine()) << "the refused engine leaves the running one in place";
  RestartEngine();
  // The new engine's own services. Not compared with the old engine's
  // addresses: those are freed, and an allocator may well hand the same
  // address to the new storage.
  EXPECT_EQ(&engine::Engine::Current(), &engine());
  EXPECT_EQ(&engine::Storage::Current(), &engine().storage());
  EXPECT_EQ(&engine::World::Current(), &world());
  EXPECT_EQ(&engine::Random::Source(), &engine().random());
}

// Test programs run with the player's folder moved to an empty temporary
// one (tests/support/PlayerFolderGuard.cpp): an engine given no data
// directory lands there, never in the real profile.
TEST(PlayerFolder, IsATemporaryOneInTests) {
  const char* home = std::getenv("HOME");
  ASSERT_NE(home, nullptr);
  EXPECT_NE(std::string(home).find("mm-test-home-"), std::string::npos) << home;
  EXPECT_EQ(engine::Storage::DefaultDataDir().rfind(home, 0), 0u) << engine::Storage::DefaultDataDir();
}

}  // namespace
