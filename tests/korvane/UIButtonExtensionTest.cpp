/*
 * Checks how callbacks added to a button at run time live beside the call its template sets in
 * data. The fixture builds the button from a template, and a click returns the list of who
 * answered, so one comparison shows what is still attached.
 */
#include <string>
#include <vector>

#include "engine/app/SceneCalls.h"
#include "engine/core/Errors.h"
#include "engine/ui/Button.h"
#include "korvane/presentation/UIButtonExtension.h"
#include "tests/support/EngineFixture.h"

namespace {

using Korvane::UIButtonExtension;

class UIButtonExtensionTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // One call set in data: it hides the "Hint" child on every click.
    AddFile("templates/Ok.template.json", R"({"name": "Ok", "components": [{"type": "engine.Button", "fields": {
        "onClick": [{"call": "SceneObject.SetActive", "target": {"ref": "Hint"}, "argument": false}]}}],
      "children": [{"name": "Hint"}]})");
    engine::SceneObject* ok = engine::Instantiate("Ok");
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test goes on with a null
    // button.
    ASSERT_NE(ok, nullptr);
    button = ok->GetComponent<engine::Button>();
    hint = ok->Find("Hint");
  }
  std::vector<std::string> Click() {
    calls.clear();
    // The hint is shown again first, since the data call leaves no other trace than hiding it.
    // "data" is put at the front whenever it ran, so the list says nothing about its order against
    // the callbacks.
    hint->SetActive(true);
    button->Click();
    if (!hint->activeSelf()) calls.insert(calls.begin(), "data");
    return calls;
  }
  engine::Button* button = nullptr;
  engine::SceneObject* hint = nullptr;
  std::vector<std::string> calls;
};

TEST_F(UIButtonExtensionTest, RunTimeCallbacksAddUpAndGoOneByOneOrAllTogether) {
  auto first = UIButtonExtension::SetOnClickCallback(button, [this] { calls.push_back("first"); });
  auto second = UIButtonExtension::SetOnClickCallback(button, [this] { calls.push_back("second"); });
  EXPECT_NE(first, second);
  EXPECT_EQ(Click(), (std::vector<std::string>{"data", "first", "second"}));

  EXPECT_TRUE(UIButtonExtension::RemoveOnClickCallback(button, first));
  // The handle is spent after the first removal, and using it again reports false.
  EXPECT_FALSE(UIButtonExtension::RemoveOnClickCallback(button, first));
  EXPECT_EQ(Click(), (std::vector<std::string>{"data", "second"}));

  UIButtonExtension::SetOnClickCallback(button, [this] { calls.push_back("third"); });
  UIButtonExtension::RemoveAllCallbacks(button);
  EXPECT_EQ(Click(), (std::vector<std::string>{"data"}));  // the data call stays
}

TEST_F(UIButtonExtensionTest, AMissingButtonIsANullReference) {
  engine::Ref<engine::Button> none;
  EXPECT_THROW(UIButtonExtension::SetOnClickCallback(none, [] {}), engine::NullReferenceError);
  // No frame is stepped here: a button merely marked as destroyed already counts as missing.
  engine::Destroy(button->sceneObject());
  EXPECT_THROW(UIButtonExtension::RemoveAllCallbacks(button), engine::NullReferenceError);
}

}  // namespace
