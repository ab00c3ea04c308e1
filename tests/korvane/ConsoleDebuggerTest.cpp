/*
 * Checks which messages the console facade writes, at what severity and in what wording, by
 * comparing the lines the fixture captured. The development setting decides the outcome: when it
 * is on, messages and formatted messages reach the log, and when it is off they are dropped before
 * their format is read. A faulty format must never throw into the caller.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/app/SceneCalls.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "korvane/core/ConsoleDebugger.h"
#include "korvane/core/Toolbox.h"
#include "tests/support/EngineFixture.h"

namespace Korvane {
// The private source helper, for the tests.
struct ConsoleDebuggerAccess {
  static std::string DebugSource(std::string_view debug, const engine::Object* source) {
    return ConsoleDebugger::DebugSource(debug, source);
  }
};
}  // namespace Korvane

namespace {

using Korvane::ConsoleDebugger;
using Strings = std::vector<std::string>;

class ConsoleDebuggerTest : public testsupport::EngineTest {
 protected:
  // Calls the facade's six write operations in a fixed order, which the development test compares
  // line by line.
  void WriteOneOfEach() {
    ConsoleDebugger::Log("plain info");
    ConsoleDebugger::LogWarning("plain warning");
    ConsoleDebugger::LogError("plain error");
    ConsoleDebugger::LogFormat("{0} adding component to ToolBox", "Korvane.UIManager");
    // The indexes are reversed to show that arguments are chosen by number, giving "1 before
    // second".
    ConsoleDebugger::LogWarningFormat("{1} before {0}", "second", 1);
    ConsoleDebugger::LogErrorFormat("{0} of {1}: {2}", 2, 3, 0.5);
  }
};

TEST_F(ConsoleDebuggerTest, DevelopmentWritesEachOperationAtItsSeverity) {
  ExpectError("plain error");
  ExpectError("2 of 3: 0.5");
  engine::Settings::SetDevelopment(true);
  WriteOneOfEach();
  EXPECT_EQ(LogLines(), (Strings{"info: plain info", "warning: plain warning", "error: plain error",
                                 "info: Korvane.UIManager adding component to ToolBox", "warning: 1 before second",
                                 "error: 2 of 3: 0.5"}));
}

TEST_F(ConsoleDebuggerTest, ReleaseDropsEverythingWithoutLookingAtIt) {
  engine::Settings::SetDevelopment(false);
  WriteOneOfEach();
  // A format that names a missing argument or is malformed is never read.
  ConsoleDebugger::LogFormat("{3} {", 1);
  ConsoleDebugger::LogErrorFormat("{0:%Q}", 1);
  EXPECT_TRUE(LogLines().empty());
}

TEST_F(ConsoleDebuggerTest, AnEngineOutsideDevelopmentDropsFacadeMessages) {
  engine::EngineOptions o = Options();
  o.development = false;
  StopEngine();
  // The fixture's engine is stopped first and this one replaces it, so the setting under test
  // comes from the engine's options and not from a direct call.
  engine::Engine release(o);
  ConsoleDebugger::Log("dropped");
  EXPECT_TRUE(LogLines().empty());
}

TEST_F(ConsoleDebuggerTest, AFaultyFormatInDevelopmentIsReportedNotThrown) {
  engine::Settings::SetDevelopment(true);
  // With a single argument only index 0 exists, so {1} cannot be filled.
  EXPECT_NO_THROW(ConsoleDebugger::LogWarningFormat("{1} left", "only one"));
  Strings lines = LogLines();
  ASSERT_EQ(lines.size(), 1u);
  // The reason in the brackets is not compared; only the fixed opening and the original format
  // after it are.
  EXPECT_EQ(lines[0].rfind("warning: ConsoleDebugger: faulty message format (", 0), 0u) << lines[0];
  EXPECT_NE(lines[0].find("): {1} left"), std::string::npos) << lines[0];
}

TEST_F(ConsoleDebuggerTest, DebugSourceNamesTheSourceInFront) {
  using Korvane::ConsoleDebuggerAccess;
  EXPECT_EQ(ConsoleDebuggerAccess::DebugSource("Loading Title", nullptr), "Loading Title");

  engine::SceneObject* holder = engine::CreateObject("Tools");
  EXPECT_EQ(ConsoleDebuggerAccess::DebugSource("Loading Title", holder), "(Source: Tools (SceneObject)) Loading Title");
  auto* toolbox = holder->AddComponent<Korvane::Toolbox>();
  // For a component the name comes from the object that holds it and the type from the component
  // itself.
  EXPECT_EQ(ConsoleDebuggerAccess::DebugSource("x", toolbox), "(Source: Tools (Korvane.Toolbox)) x");
}

}  // namespace
