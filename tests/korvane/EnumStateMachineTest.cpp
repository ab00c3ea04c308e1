/*
 * Checks three layers of state machine over a small enum: the plain machine, the stack machine
 * that pushes and pops states, and a component that gets its machine when it is created from a
 * template. A change runs the old state's exit actions, then the change notification, then the new
 * state's enter actions. Safe changes first ask the rules of the current state, while forced ones
 * skip them. The tests collect the actions as text lines, so a comparison checks their order as
 * well as their presence.
 */
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Settings.h"
#include "engine/scene/SceneObject.h"
#include "korvane/core/ComponentStateMachine.h"
#include "korvane/core/EnumStackStateMachine.h"
#include "korvane/core/EnumStateMachine.h"
#include "tests/support/EngineFixture.h"

namespace statemachinetest {
enum class Mode { A = 0, B = 1, C = 2 };
// No name for 0: the machine still starts there.
enum class Phase { Intro = 1, Outro = 2 };
}  // namespace statemachinetest
// These lines stand at global scope, between two openings of the namespace, hence the qualified
// enum names. The names listed here are the ones that log messages and EnumName print.
ENGINE_ENUM(statemachinetest::Mode, false, A, B, C)
ENGINE_ENUM(statemachinetest::Phase, false, Intro, Outro)

namespace statemachinetest {

using engine::LogLevel;
using Lines = std::vector<std::string>;
using Machine = Korvane::EnumStateMachine<Mode>;

// Writes every action and notification of a machine into one journal, so a
// test reads the order in which they ran.
struct Journal {
  Lines lines;
  // The registered actions capture this journal by pointer, so it must stay alive for as long as
  // the machine can still change state.
  void Watch(Machine& m) {
    for (Mode s : {Mode::A, Mode::B, Mode::C}) {
      std::string name = engine::EnumName(s);
      m.Register(
          s, [this, name] { lines.push_back("enter " + name); }, [this, name] { lines.push_back("exit " + name); });
    }
    m.OnChangeStateEvent += [this](Mode prev, Mode next) {
      lines.push_back("change " + engine::EnumName(prev) + " " + engine::EnumName(next));
    };
  }
  // Hands over the collected lines and leaves the list empty, so the next call returns only what
  // ran in between.
  Lines Take() { return std::exchange(lines, {}); }
};

class EnumStateMachineTest : public testsupport::EngineTest {};

TEST_F(EnumStateMachineTest, ChangeWithoutRulesWarnsThenExitsNotifiesAndEnters) {
  Machine m;
  Journal j;
  j.Watch(m);
  EXPECT_EQ(m.currentState(), Mode::A);
  EXPECT_TRUE(m.SafeChangeState(Mode::B));
  EXPECT_EQ(m.currentState(), Mode::B);
  EXPECT_EQ(j.Take(), (Lines{"exit A", "change A B", "enter B"}));
  // A state for which no rule was added permits the change and only warns about it.
  EXPECT_EQ(LogLines(), (Lines{"warning: A state has no rule, assume safe to change state to B"}));
}

TEST_F(EnumStateMachineTest, RulesWhitelistTheNextStates) {
  Machine m;
  Journal j;
  j.Watch(m);
  m.AddStateRules(Mode::A, std::set<Mode>{Mode::B});
  ExpectError("Cannot Change to State from A to C");
  // The refusal comes before anything runs: the state stays A and no exit, change or enter line is
  // written.
  EXPECT_FALSE(m.SafeChangeState(Mode::C));
  EXPECT_EQ(m.currentState(), Mode::A);
  EXPECT_TRUE(j.Take().empty());
  EXPECT_EQ(LogLines(), (Lines{"error: Cannot Change to State from A to C"}));
  ClearLog();

  EXPECT_TRUE(m.SafeChangeState(Mode::B));
  EXPECT_EQ(j.Take(), (Lines{"exit A", "change A B", "enter B"}));
  EXPECT_TRUE(LogLines().empty());  // an allowed change is silent
}

TEST_F(EnumStateMachineTest, ForceIgnoresRulesAndSaysNothing) {
  Machine m;
  Journal j;
  j.Watch(m);
  m.AddStateRules(Mode::A, std::set<Mode>{Mode::B});
  m.ForceChangeState(Mode::C);
  EXPECT_EQ(m.currentState(), Mode::C);
  EXPECT_EQ(j.Take(), (Lines{"exit A", "change A C", "enter C"}));
  EXPECT_TRUE(LogLines().empty());
}

TEST_F(EnumStateMachineTest, ChangingToTheSameStateIsAChangeLikeAnyOther) {
  Machine m(Mode::B);
  Journal j;
  j.Watch(m);
  EXPECT_TRUE(j.Take().empty());  // no enter action at construction
  // There is no shortcut for equal states, so actions must cope with running when the machine
  // stays where it is.
  m.ForceChangeState(Mode::B);
  EXPECT_EQ(j.Take(), (Lines{"exit B", "change B B", "enter B"}));
}

TEST_F(EnumStateMachineTest, ExitActionsAlreadySeeTheNewState) {
  Machine m;
  Mode seen = Mode::A;
  // The current state is replaced before the exit actions run. An exit action that needs the state
  // being left cannot read it from currentState().
  m.RegisterOnExit(Mode::A, [&] { seen = m.currentState(); });
  m.ForceChangeState(Mode::C);
  EXPECT_EQ(seen, Mode::C);
}

TEST_F(EnumStateMachineTest, ActionsRunInRegistrationOrderOncePerRegistration) {
  Machine m;
  Lines ran;
  auto first = [&] { ran.push_back("first"); };
  m.RegisterOnEnter(Mode::B, first);
  m.RegisterOnEnter(Mode::B, [&] { ran.push_back("second"); });
  // Registering the same callable again adds another entry; duplicates are not merged.
  m.RegisterOnEnter(Mode::B, first);
  m.ForceChangeState(Mode::B);
  EXPECT_EQ(ran, (Lines{"first", "second", "first"}));
}

TEST_F(EnumStateMachineTest, AnActionRegisteredDuringAChangeRunsFromTheNextOne) {
  Machine m;
  int late = 0;
  // The enter action adds to the list that is being run. The addition waits for the next change,
  // so late is 0 after the first change and 1 after the second. The second change registers one
  // more, so a third would bring late to 3.
  m.RegisterOnEnter(Mode::B, [&] { m.RegisterOnEnter(Mode::B, [&] { ++late; }); });
  m.ForceChangeState(Mode::B);
  EXPECT_EQ(late, 0);
  m.ForceChangeState(Mode::B);
  EXPECT_EQ(late, 1);
}

TEST_F(EnumStateMachineTest, TheFirstRuleOfAStateStaysAndStaysShared) {
  Machine m;
  // The rule is passed as a shared pointer, and the machine keeps using this same set. Had it
  // taken a copy, the insert at the end of the test would have no effect and C would still be
  // refused.
  auto rule = std::make_shared<std::set<Mode>>(std::set<Mode>{Mode::B});
  m.AddStateRules(Mode::A, rule);
  ExpectError("A state rules already defined!");
  m.AddStateRules(Mode::A, std::set<Mode>{Mode::C});
  EXPECT_EQ(LogTexts(LogLevel::Error), (Lines{"A state rules already defined!"}));
  ExpectError("Cannot Change to State from A to C");
  EXPECT_FALSE(m.SafeChangeState(Mode::C));  // the second rule was not taken

  // The caller still holds the rule and widens it later.
  rule->insert(Mode::C);
  EXPECT_TRUE(m.SafeChangeState(Mode::C));
}

TEST_F(EnumStateMachineTest, StartsAtZeroEvenWithoutANameForIt) {
  Korvane::EnumStateMachine<Phase> m;
  EXPECT_EQ(int(m.currentState()), 0);
  // Nothing was registered in this test, yet the dictionary already has two entries, as many as
  // Phase has named values.
  EXPECT_EQ(m.OnEnterStateDict.size(), 2u);
  EXPECT_EQ(m.OnExitStateDict.count(Phase::Outro), 1u);
}

TEST_F(EnumStateMachineTest, TheReleaseConfigurationKeepsItsMessagesToItself) {
  engine::Settings::SetDevelopment(false);
  Machine m;
  m.AddStateRules(Mode::A, std::set<Mode>{Mode::B});
  // The rule still refuses the change outside development; only the error message is dropped, so
  // no ExpectError is needed.
  EXPECT_FALSE(m.SafeChangeState(Mode::C));
  engine::Settings::SetDevelopment(true);
  EXPECT_TRUE(LogLines().empty());
}

// Reads what the stack machine keeps to itself.
class OpenStack : public Korvane::EnumStackStateMachine<Mode> {
 public:
  using EnumStackStateMachine::EnumStackStateMachine;
  // Returns a copy with the bottom state first, so {A, B} means that B was pushed on top of A.
  std::vector<Mode> stack() const { return stateStack; }
  Mode state() const { return stateMachine.currentState(); }
};

class EnumStackStateMachineTest : public testsupport::EngineTest {
 protected:
  // Logs every enter and exit of the stack machine.
  void Watch(OpenStack& s) {
    for (Mode m : {Mode::A, Mode::B, Mode::C}) {
      std::string name = engine::EnumName(m);
      // The lines go to the fixture, so it must outlive the machine's changes. No handler for the
      // change notification is added here, and the journal holds just enter and exit lines.
      s.Register(
          m, [this, name] { lines.push_back("enter " + name); }, [this, name] { lines.push_back("exit " + name); });
    }
  }
  Lines Take() { return std::exchange(lines, {}); }
  Lines lines;
};

TEST_F(EnumStackStateMachineTest, TheDefaultStateIsNotOnTheStackUntilReset) {
  OpenStack s(Mode::C);
  Watch(s);
  EXPECT_EQ(s.state(), Mode::C);
  EXPECT_TRUE(s.stack().empty());
  // The reset leaves C through an ordinary change, so C's exit action runs although C was never on
  // the stack.
  s.ResetStack(Mode::A);
  EXPECT_EQ(s.stack(), (std::vector<Mode>{Mode::A}));
  EXPECT_EQ(Take(), (Lines{"exit C", "enter A"}));
}

TEST_F(EnumStackStateMachineTest, PopReturnsToTheStateBelowWhenItsRulesAllow) {
  OpenStack s;
  Watch(s);
  s.AddStateRules(Mode::A, std::set<Mode>{Mode::B});
  // A pop is a change from the top state to the one below, so the rules of B decide whether A may
  // be returned to. The rule of A matters only for the push.
  s.AddStateRules(Mode::B, std::set<Mode>{Mode::A});
  s.ResetStack(Mode::A);
  s.SafePushState(Mode::B);
  EXPECT_EQ(s.stack(), (std::vector<Mode>{Mode::A, Mode::B}));
  Take();
  s.SafePopState();
  EXPECT_EQ(s.stack(), (std::vector<Mode>{Mode::A}));
  EXPECT_EQ(s.state(), Mode::A);
  EXPECT_EQ(Take(), (Lines{"exit B", "enter A"}));
}

TEST_F(EnumStackStateMachineTest, ARefusedPopPutsThePoppedStateBack) {
  OpenStack s;
  Watch(s);
  // B may go only to C, but the pop would lead to A. The stack must then hold A and B again, or
  // its top would no longer match the current state.
  s.AddStateRules(Mode::B, std::set<Mode>{Mode::C});
  s.ResetStack(Mode::A);
  s.SafePushState(Mode::B);
  ClearLog();
  Take();
  ExpectError("Cannot Change to State from B to A");
  s.SafePopState();
  EXPECT_EQ(s.stack(), (std::vector<Mode>{Mode::A, Mode::B}));
  EXPECT_EQ(s.state(), Mode::B);
  EXPECT_TRUE(Take().empty());
  EXPECT_EQ(LogTexts(LogLevel::Error), (Lines{"Cannot Change to State from B to A"}));
}

TEST_F(EnumStackStateMachineTest, ARefusedPushLeavesTheStackAlone) {
  OpenStack s;
  s.AddStateRules(Mode::A, std::set<Mode>{Mode::B});
  s.ResetStack(Mode::A);
  ExpectError("Cannot Change to State from A to C");
  // The stack may grow only if the change was allowed; otherwise C would be on top while the
  // machine is still in A.
  s.SafePushState(Mode::C);
  EXPECT_EQ(s.stack(), (std::vector<Mode>{Mode::A}));
  EXPECT_EQ(s.state(), Mode::A);
}

TEST_F(EnumStackStateMachineTest, TheBottomStateIsNeverPopped) {
  OpenStack s;
  Watch(s);
  s.ResetStack(Mode::A);
  Take();
  ExpectError("Stack not enough to pop state");
  // Even the forced pop is refused with a single state on the stack, because there is no state
  // below to return to.
  s.ForcePopState();
  s.SafePopState();
  EXPECT_EQ(s.stack(), (std::vector<Mode>{Mode::A}));
  EXPECT_TRUE(Take().empty());
  EXPECT_EQ(LogTexts(LogLevel::Error), (Lines{"Stack not enough to pop state", "Stack not enough to pop state"}));
}

TEST_F(EnumStackStateMachineTest, ForcePushAndPopIgnoreRules) {
  OpenStack s;
  Watch(s);
  // An empty set is a rule that permits nothing, unlike a missing rule, which permits everything
  // with a warning. Safe calls would be refused in both directions here, while the forced ones
  // take the stack from A to A, C and back to A.
  s.AddStateRules(Mode::A, std::set<Mode>{});
  s.AddStateRules(Mode::C, std::set<Mode>{});
  s.ResetStack(Mode::A);
  Take();
  s.ForcePushState(Mode::C);
  s.ForcePopState();
  EXPECT_EQ(s.stack(), (std::vector<Mode>{Mode::A}));
  EXPECT_EQ(Take(), (Lines{"exit A", "enter C", "exit C", "enter A"}));
  EXPECT_TRUE(LogLines().empty());
}

// Gives the component machine for Mode a concrete type, under the name by which the template below
// asks for it.
class Traffic : public Korvane::ComponentStateMachine<Mode> {
  ENGINE_TYPE(Traffic, "StateMachineTest.Traffic")
};

class ComponentStateMachineTest : public testsupport::EngineTest {};

TEST_F(ComponentStateMachineTest, MakesItsMachineAtCreationAndEntersTheTargetState) {
  AddFile("templates/Lights.template.json", R"({"name": "Lights", "components": [
             {"type": "StateMachineTest.Traffic", "fields": {"targetState": "C"}}]})");
  auto* object = engine().Instantiate("Lights");
  ASSERT_NE(object, nullptr);
  auto* lights = object->GetComponent<Traffic>();
  ASSERT_NE(lights, nullptr);
  ASSERT_TRUE(lights->stateMachine);
  EXPECT_EQ(lights->stateMachine->currentState(), Mode::A);  // no default state
  Lines ran;
  lights->stateMachine->RegisterOnEnter(Mode::C, [&] { ran.push_back("enter C"); });

  // The call takes no state: it goes to targetState, which the template set to C by its enum name.
  lights->ForceChangeState();
  EXPECT_EQ(lights->stateMachine->currentState(), Mode::C);
  EXPECT_EQ(ran, (Lines{"enter C"}));
  ClearLog();
  lights->LogCurrentState();
  EXPECT_EQ(LogLines(), (Lines{"info: Current State: C"}));
}

}  // namespace statemachinetest
