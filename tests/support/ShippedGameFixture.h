#pragma once

#include "tests/support/EngineFixture.h"

namespace testsupport {

// An engine on the build's staged assets, for tests of the shipped data,
// screens and play. LoadMainScene starts the game's own scene as the
// program does.
class ShippedGameTest : public EngineTest {
 protected:
  // EngineTest's options on the shipped assets.
  engine::EngineOptions Options() override;

  // Loads the main scene now; a fatal failure listing every load error when
  // it does not load (wrap in ASSERT_NO_FATAL_FAILURE).
  void LoadMainScene();
};

}  // namespace testsupport
