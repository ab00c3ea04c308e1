/*
 * Checks that a key registered twice keeps its first entry, that the clash names both registrants,
 * and that no engine starts while a clash stands. Clashes are gathered across the whole program,
 * so the tests that run in this process must leave none behind. The death test makes real clashes
 * in the engine's own registries, each in a child process, and the exit code tells the outcome: 3
 * for a refused start, 0 for an engine that started, 2 for a first entry that was replaced.
 */
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <stdexcept>

#include <gtest/gtest.h>

#include "engine/app/Engine.h"
#include "engine/assets/ResourceStore.h"
#include "engine/core/EngineModule.h"
#include "engine/core/Json.h"
#include "engine/core/Registry.h"
#include "engine/platform/Platform.h"
#include "engine/scene/Component.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/ui/UIActions.h"

namespace clash {
// Both classes claim one type name. Their namespace has a name because the expected message spells
// out clash::FirstCard and clash::SecondCard.
struct FirstCard : engine::Component {
  std::string_view TypeName() const override { return "test.Clash"; }
};
struct SecondCard : engine::Component {
  std::string_view TypeName() const override { return "test.Clash"; }
};
}  // namespace clash

namespace {

TEST(Registry, TheFirstKeepsAKeyAndAClashNamesBothWhileTheRegistryLasts) {
  {
    // Lives only inside this block: its clash must vanish with it, or the check after the block
    // and the next test would fail.
    engine::Registry<std::string, int> numbers("numbers");
    EXPECT_TRUE(numbers.Add("two", 2, "first.cpp:1"));
    EXPECT_TRUE(numbers.Add("one", 1, "first.cpp:2"));
    EXPECT_TRUE(numbers.Add("two", 2, "first.cpp:1"));  // the same registrant again
    // Refused, so the value stays 2 and the 22 is dropped.
    EXPECT_FALSE(numbers.Add("two", 22, "second.cpp:9"));
    EXPECT_EQ(*numbers.Find("two"), 2);
    EXPECT_EQ(numbers.Find("three"), nullptr);
    std::vector<std::string> keys;
    for (auto& [key, entry] : numbers.entries()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"one", "two"}));  // key order, not registration order
    EXPECT_EQ(engine::Registries::Clashes(),
              std::vector<std::string>{"two numbers are registered as 'two': first.cpp:1 and second.cpp:9"});
    numbers.Remove("one");
    EXPECT_EQ(numbers.Find("one"), nullptr);
  }
  EXPECT_TRUE(engine::Registries::Clashes().empty());
}

TEST(Registry, TheShippedProgramRegistersEveryKeyOnce) { EXPECT_TRUE(engine::Registries::Clashes().empty()); }

// Each run apart (a clash stops every later engine of its program): a key
// registered twice in any of the engine's registries is an error at start
// naming both registrants.
TEST(RegistryDeathTest, ATwiceRegisteredKeyStopsTheEngineNamingBoth) {
  struct Case {
    const char* registry;
    std::function<void()> registerTwice;
    // A regular expression, so that line numbers in the registering files can change freely.
    const char* message;
  } cases[] = {
      {"types",
       [] {
         engine::TypeRegistry::Register<clash::FirstCard>("test.Clash");
         engine::TypeRegistry::Register<clash::FirstCard>("test.Clash");  // the same class again is no clash
         engine::TypeRegistry::Register<clash::SecondCard>("test.Clash");
         // The first keeps the name meanwhile.
         auto made = engine::TypeRegistry::Find("test.Clash")->makeComponent();
         // Exit code 2 is not the 3 expected below, so a replaced first entry fails the case.
         if (!dynamic_cast<clash::FirstCard*>(made.get())) std::exit(2);
       },
       "two classes are registered as 'test.Clash': clash::FirstCard and clash::SecondCard"},
      {"UI actions",
       [] {
         // One call is enough here, as UIActions.cpp has already registered this key; the same
         // goes for the loader and module cases.
         engine::UIActions::Add("SceneObject.Destroy", engine::ActionArgument::None,
                                [](engine::SceneObject&, const engine::Json&) {});
       },
       "two UI actions are registered as 'SceneObject.Destroy': UIActions.cpp:[0-9]+ and RegistryTest.cpp:[0-9]+"},
      {"asset loaders",
       [] {
         engine::ResourceStore::RegisterLoader(".ogg", [](engine::ResourceStore&, const std::string&, std::string*) {
           return std::unique_ptr<engine::Asset>();
         });
       },
       "two asset loaders are registered as '.ogg': AudioClip.cpp:[0-9]+ and RegistryTest.cpp:[0-9]+"},
      {"engine modules",
       [] {
         engine::EngineModule::Register(100,
                                        [](const engine::ModuleContext&) { return std::unique_ptr<engine::EngineModule>(); });
       },
       "two engine modules are registered as '100': UIModule.cpp:[0-9]+ and RegistryTest.cpp:[0-9]+"},
      {"window backends",
       [] {
         auto none = [] { return std::unique_ptr<engine::Platform>(); };
         // No key is passed, as all backends share 'window'. The two calls stay on separate lines
         // because a registrant is known by file and line, and the same one twice is no clash.
         engine::Platform::Register(none);
         engine::Platform::Register(none);
       },
       "two window backends are registered as 'window': RegistryTest.cpp:[0-9]+ and RegistryTest.cpp:[0-9]+"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.registry);
    EXPECT_EXIT(
        {
          c.registerTwice();
          try {
            // The clash is only recorded when it happens; constructing an engine is what throws.
            engine::Engine refused;
          } catch (const std::logic_error& e) {
            // EXPECT_EXIT matches its pattern against the child's stderr, so the message has to be
            // printed there.
            std::fprintf(stderr, "%s\n", e.what());
            std::exit(3);
          }
          std::exit(0);
        },
        ::testing::ExitedWithCode(3), std::string("the engine cannot start: ") + c.message);
  }
}

}  // namespace
