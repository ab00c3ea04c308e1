/*
 * Points the engine fixture at the shipped assets by changing only the asset root, and turns the
 * scene's load errors into one fatal test failure.
 */
#include "tests/support/ShippedGameFixture.h"

#include <string>
#include <vector>

namespace testsupport {

engine::EngineOptions ShippedGameTest::Options() {
  engine::EngineOptions o = EngineTest::Options();
  o.assetRoot = ShippedAssets();
  return o;
}

void ShippedGameTest::LoadMainScene() {
  std::vector<std::string> errors;
  if (engine().LoadScene("Main", &errors)) return;
  std::string all;
  for (auto& e : errors) all += "\n  " + e;
  FAIL() << "the main scene does not load:" << all;
}

}  // namespace testsupport
