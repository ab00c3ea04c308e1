#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include <gtest/gtest.h>

#include "engine/app/Engine.h"
#include "engine/scene/Component.h"
#include "engine/scene/TypeRegistry.h"

namespace clash {
struct FirstCard : engine::Component {
  std::string_view TypeName() const override { return "test.Clash"; }
};
struct SecondCard : engine::Component {
  std::string_view TypeName() const override { return "test.Clash"; }
};
}  // namespace clash

namespace {

TEST(TypeRegistry, TheShippedClassesHaveOneNameEach) { EXPECT_TRUE(engine::TypeRegistry::Conflicts().empty()); }

// Run apart (the clash would stop every later engine of this program): a
// name given to two classes is an error at start naming both, and the first
// registration keeps the name meanwhile.
TEST(TypeRegistryDeathTest, TwoClassesUnderOneNameStopTheEngineNamingBoth) {
  EXPECT_EXIT(
      {
        engine::TypeRegistry::Register<clash::FirstCard>("test.Clash");
        engine::TypeRegistry::Register<clash::FirstCard>("test.Clash");  // the same class again is no clash
        engine::TypeRegistry::Register<clash::SecondCard>("test.Clash");
        auto made = engine::TypeRegistry::Find("test.Clash")->makeComponent();
        if (!dynamic_cast<clash::FirstCard*>(made.get())) std::exit(2);
        try {
          engine::Engine refused;
        } catch (const std::logic_error& e) {
          std::fprintf(stderr, "%s\n", e.what());
          std::exit(3);
        }
        std::exit(0);
      },
      ::testing::ExitedWithCode(3),
      "the engine cannot start: two classes are registered as 'test.Clash': clash::FirstCard and clash::SecondCard");
}

}  // namespace
