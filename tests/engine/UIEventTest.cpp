/*
 * Checks how UI callbacks behave, both the ones declared in template data and the ones added by
 * code at run time. Tests build a button from JSON or directly, attach lambdas, fire it with Click
 * or a pointer Tap, and compare counters, a text log or the engine's error log. Counter's Note
 * action carries data callbacks back to the test by writing into one static log, which outlives a
 * single test, so the tests that read it clear it first. The tests that use Tap run a Step before
 * it, because a pointer meets what the last frame showed.
 */
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Json.h"
#include "engine/ui/Animator.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/UIActions.h"
#include "tests/engine/UITestSupport.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

class UIEventTest : public testsupport::EngineTest {};

// A component whose data-set callbacks can be watched.
struct Counter : Component {
  // The name given here is the one the JSON uses, both as the component type and as the prefix of
  // the action "test.Counter.Note".
  ENGINE_TYPE(Counter, "test.Counter")
  std::vector<std::string>* log = nullptr;
  // A function-local static is built on first use, so the log exists whenever an action or a test
  // first asks for it. Every caller gets the same vector.
  static std::vector<std::string>& Log() {
    static std::vector<std::string> log;
    return log;
  }
};

// The lambda runs while this file's globals are initialised, so the action is registered before a
// test loads data that calls it. The bool only gives the initialiser something to set.
const bool counterActions = [] {
  UIActions::Register<Counter>("Note", ActionArgument::String,
                               [](Counter&, const Json& arg) { Counter::Log().push_back(arg.get<std::string>()); });
  return true;
}();

TEST_F(UIEventTest, AClickRunsASnapshotDataCallsFirstThenRunTimeOnesInOrder) {
  Counter::Log().clear();
  AddFile("ui/Card.template.json", R"({
    "name": "Card",
    "components": [{"type": "test.Counter"},
                   {"type": "engine.Button", "fields": {"onClick": [
                      {"call": "test.Counter.Note", "argument": "data 1"},
                      {"call": "test.Counter.Note", "argument": "data 2"}]}}]
  })");
  SceneObject* card = engine().Instantiate("Card");
  ASSERT_NE(card, nullptr);
  auto* button = card->GetComponent<Button>();
  auto& log = Counter::Log();
  ListenerId second = 0;
  // The list is emptied and refilled from inside its own call. The click must therefore work on a
  // copy of the listeners, or "run 2" would be lost and "new" would run too early.
  button->onClick.AddListener([&] {
    log.push_back("run 1");
    // Refilling a list resets the very button that was clicked: its
    // listeners go and a new one comes, which must wait for the next click.
    button->onClick.RemoveAllListeners();
    button->onClick.AddListener([&] { log.push_back("new"); });
  });
  second = button->onClick.AddListener([&] { log.push_back("run 2"); });
  // A real identity is never 0, so 0 can stand for "no listener".
  EXPECT_NE(second, 0u);

  button->Click();
  EXPECT_EQ(log, (std::vector<std::string>{"data 1", "data 2", "run 1", "run 2"}));
  log.clear();
  // RemoveAllListeners also dropped "run 2", and only the listener added during the first click is
  // left. The data calls are untouched and still come first.
  button->Click();
  EXPECT_EQ(log, (std::vector<std::string>{"data 1", "data 2", "new"}));
}

TEST_F(UIEventTest, RemovingRunTimeCallbacksLeavesTheDataOnes) {
  Counter::Log().clear();
  AddFile("ui/Card.template.json", R"({
    "name": "Card",
    "components": [{"type": "test.Counter"},
                   {"type": "engine.Button", "fields": {"onClick": [{"call": "test.Counter.Note", "argument": "data"}]}}]
  })");
  auto* button = engine().Instantiate("Card")->GetComponent<Button>();
  auto& log = Counter::Log();
  ListenerId a = button->onClick.AddListener([&] { log.push_back("a"); });
  button->onClick.AddListener([&] { log.push_back("b"); });
  EXPECT_TRUE(button->onClick.RemoveListener(a));
  EXPECT_FALSE(button->onClick.RemoveListener(a));  // an identity removes once
  button->Click();
  EXPECT_EQ(log, (std::vector<std::string>{"data", "b"}));

  log.clear();
  button->onClick.RemoveAllListeners();
  // The two counts are separate: listenerCount covers run-time listeners only, while the call from
  // the data stays in persistentCallCount.
  EXPECT_EQ(button->onClick.listenerCount(), 0u);
  EXPECT_EQ(button->onClick.persistentCallCount(), 1u);
  button->Click();
  EXPECT_EQ(log, (std::vector<std::string>{"data"}));
}

TEST_F(UIEventTest, AFailingCallbackIsLoggedAndTheNextStillRuns) {
  // Click is called directly, so this test needs no frame and no pointer position.
  auto* button = uitest::MakeButton("B", world().CreateObject("Canvas"), {0, 0, 100, 100});
  int after = 0;
  button->onClick.AddListener([] { throw std::runtime_error("the handler broke"); });
  button->onClick.AddListener([&] { ++after; });
  ExpectError("the handler broke");
  button->Click();
  EXPECT_EQ(after, 1);
  // The log line names the object by its full path and carries the exception's own text.
  EXPECT_TRUE(Logged(LogLevel::Error, "a callback of 'Canvas/B': the handler broke"));
}

struct BrokenPressHandler : Component, IPointerHandler {
  // Only PointerDown is claimed, so the release and click of the same tap do not reach the
  // throwing method.
  ENGINE_TYPE(BrokenPressHandler, "test.BrokenPressHandler")
  bool HandlesPointerEvent(EventTriggerType kind) const override { return kind == EventTriggerType::PointerDown; }
  void OnPointerEvent(EventTriggerType, const PointerEventData&) override { throw std::runtime_error("pressed wrong"); }
};

TEST_F(UIEventTest, AFailingPointerHandlerIsLoggedAndTheButtonBesideItStillWorks) {
  Button* button = uitest::MakeButton("B", uitest::MakeRect("Canvas", nullptr, {0, 0, 720, 1280}), {0, 0, 100, 100});
  // The handler sits on the button's own object, so one press is offered to both. The exception
  // must not stop the button from noting the press, or the release would not click.
  button->sceneObject()->AddComponent<BrokenPressHandler>();
  int clicks = 0;
  button->onClick.AddListener([&] { ++clicks; });
  ExpectError("pressed wrong");
  engine().Step();
  uitest::Tap({50, 50});
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(Logged(LogLevel::Error, "PointerDown of test.BrokenPressHandler on 'Canvas/B': pressed wrong"));
}

TEST_F(UIEventTest, DataCallbacksNameTheirTargetByPathAndDefaultToTheirOwnObject) {
  // The ref "." leads from the button on Ok to the template's root, which holds the Animator. The
  // second call has no target and so acts on Ok itself.
  AddFile("ui/Popup.template.json", R"({
    "name": "Popup",
    "components": [{"type": "engine.Animator", "fields": {"clips": [
        {"name": "close", "duration": 0.1, "deactivateAtEnd": true, "tracks": [{"property": "Alpha", "to": 0}]}]}}],
    "children": [
      {"name": "Ok", "components": [
        {"type": "engine.Button", "fields": {"onClick": [
          {"call": "engine.Animator.SetTrigger", "target": {"ref": "."}, "argument": "close"},
          {"call": "SceneObject.SetActive", "argument": false}]}}]}]
  })");
  SceneObject* popup = engine().Instantiate("Popup");
  ASSERT_NE(popup, nullptr);
  SceneObject* ok = popup->Find("Ok");
  ok->GetComponent<Button>()->Click();
  EXPECT_FALSE(ok->activeSelf());                       // no target: its own object
  // The trigger takes effect within the click, before another frame runs, and Ok switching itself
  // off does not undo it.
  EXPECT_EQ(popup->GetComponent<Animator>()->currentClip(), "close");
  // 0.2 s is longer than the 0.1 s clip, so it reaches its end and deactivateAtEnd switches the
  // popup off.
  engine().RunFor(0.2);
  EXPECT_FALSE(popup->activeSelf());
}

TEST_F(UIEventTest, BadCallbacksInDataAreLoadErrorsNamingTheField) {
  struct Case {
    const char* call;
    const char* problem;
  };
  const Case cases[] = {
      {R"({"call": "engine.Animator.Explode"})", "'engine.Animator.Explode' is not an action"},
      {R"({"call": "SceneObject.SetActive", "argument": "yes"})", "needs \"argument\": true or false"},
      {R"({"argument": 1})", "a callback needs \"call\""},
  };
  for (const Case& c : cases) {
    // The cases share one file path and template name, so each starts with a new engine.
    RestartEngine();
    // The case's text becomes the only entry of the onClick array, hence "onClick[0]" below. The
    // button is on a child, yet the whole template must fail to load and give null.
    AddFile("ui/Bad.template.json", std::string(R"({"name": "Bad", "children": [{"name": "Go", "components": [
        {"type": "engine.Button", "fields": {"onClick": [)") + c.call + "]}}]}]}");
    ExpectError(c.problem);
    EXPECT_EQ(engine().Instantiate("Bad"), nullptr) << c.call;
    bool found = false;
    // File, field and problem must stand in the same log line; finding them spread over several
    // lines does not count.
    for (auto& line : LogTexts(LogLevel::Error))
      found = found || (line.find("Bad.template.json") != std::string::npos &&
                        line.find("onClick[0]") != std::string::npos && line.find(c.problem) != std::string::npos);
    EXPECT_TRUE(found) << c.call;
  }
}

TEST_F(UIEventTest, TriggerEntriesAppendedWhileAnEventRunsWaitForTheNextEvent) {
  auto* button = uitest::MakeButton("B", world().CreateObject("Canvas"), {0, 0, 200, 200});
  auto* trigger = button->sceneObject()->AddComponent<EventTrigger>();
  int first = 0, late = 0;
  trigger->AddListener(EventTriggerType::PointerDown, [&](const PointerEventData&) {
    ++first;
    // Appending moves the entry list while this entry runs.
    for (int i = 0; i < 8; ++i) trigger->AddListener(EventTriggerType::PointerDown, [&](const PointerEventData&) { ++late; });
  });
  engine().Step();
  uitest::Tap({100, 100});
  EXPECT_EQ(first, 1);
  EXPECT_EQ(late, 0);
  // The second tap runs the first entry again, which appends eight more. Only the eight from the
  // first tap are heard, so late is 8 and not 16.
  uitest::Tap({100, 100});
  EXPECT_EQ(first, 2);
  EXPECT_EQ(late, 8);
}

}  // namespace
