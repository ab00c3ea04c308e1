/*
 * Checks how the UI manager turns a list of template names into panels under one root, and how
 * those panels are then found, stacked and kept. Initialisation instantiates the templates in list
 * order, registers a panel under its type name and shows the first one registered. Most tests go
 * through Start, which does this by hand, while the last lets the toolbox do it from scene data.
 * The stack is separate state: it neither shows nor hides a panel.
 */
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/app/SceneCalls.h"
#include "engine/scene/FieldVisitor.h"
#include "korvane/core/Toolbox.h"
#include "korvane/presentation/UIManager.h"
#include "tests/support/EngineFixture.h"

namespace {

using Korvane::UIManager;
using Korvane::UIPanel;
using Strings = std::vector<std::string>;

// A panel whose ShowPanel adds work of its own, as the game's screens do.
class TitlePanel : public UIPanel {
  ENGINE_TYPE(TitlePanel, "TitlePanel")
 public:
  // Stays 0 when the panel is made visible without this override, which is how a test tells the
  // two ways of showing it apart.
  int showAdditions = 0;
  void ShowPanel() override {
    UIPanel::ShowPanel();
    ++showAdditions;
  }
};

class OfficePanel : public UIPanel {
  ENGINE_TYPE(OfficePanel, "OfficePanel")
 public:
  // Opens the panel's back reference to the tests: it is set for a registered panel and null for
  // one that was turned away as a duplicate.
  UIManager* manager() const { return uiManager().get(); }
};

// The type name differs from the class name, so a lookup that used the class name would miss this
// panel.
class CreditsPanel : public UIPanel {
  ENGINE_TYPE(CreditsPanel, "Test.CreditsPanel")
};

// Registered but never in a template.
class NeverLoadedPanel : public UIPanel {
  ENGINE_TYPE(NeverLoadedPanel, "NeverLoadedPanel")
};

// The templates cover the cases of loading: Office and OfficeCopy carry the same panel type, so
// they compete for one key, and Decoration has no panel at all.
class UIManagerTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Panel("Title", "TitlePanel");
    Panel("Office", "OfficePanel");
    Panel("OfficeCopy", "OfficePanel");
    Panel("Credits", "Test.CreditsPanel");
    AddFile("templates/Decoration.template.json", R"({"name": "Decoration", "components": []})");
  }
  // The type is the name given to ENGINE_TYPE, not the C++ class name, and it must match for the
  // component to be created.
  void Panel(const std::string& name, const std::string& type) {
    AddFile("templates/" + name + ".template.json",
            R"({"name": ")" + name + R"(", "components": [{"type": ")" + type + R"("}]})");
  }
  // The list has to be filled before InitializeManager, which loads from it.
  UIManager* Start(const Strings& templates) {
    auto* manager = engine::CreateObject("Korvane.UIManager")->AddComponent<UIManager>();
    manager->templateNameList = templates;
    manager->InitializeManager();
    return manager;
  }
  // Lists the root's direct children in order, with hidden ones in parentheses: a visible Title
  // before a hidden Office gives "Title", "(Office)".
  static Strings RootChildren(UIManager* manager) {
    Strings out;
    for (auto* child : manager->uiRoot()->children())
      out.push_back(child->activeSelf() ? child->name() : "(" + child->name() + ")");
    return out;
  }
};

TEST_F(UIManagerTest, LoadsEveryTemplateHiddenUnderTheRootAndShowsTheFirstPanelDirectly) {
  ExpectError("'Absent'");
  auto* manager = Start({"Decoration", "Absent", "Title", "Office", "OfficeCopy", "Credits"});

  ASSERT_NE(manager->uiRoot(), nullptr);
  EXPECT_EQ(manager->uiRoot()->name(), "UIRoot");
  EXPECT_EQ(manager->uiRoot()->parent(), nullptr);
  EXPECT_TRUE(manager->uiRoot()->survivesSceneLoad());
  // Instances carry exactly their template's name; only the first registered
  // panel is visible, and it became so without its own ShowPanel additions.
  EXPECT_EQ(RootChildren(manager), (Strings{"(Decoration)", "Title", "(Office)", "(OfficeCopy)", "(Credits)"}));
  auto* title = manager->GetPanel<TitlePanel>();
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->showAdditions, 0);
  title->HidePanel();
  title->ShowPanel();
  EXPECT_EQ(title->showAdditions, 1);

  // Five instances give three keys, in the order of registration: Decoration has no panel, and
  // OfficeCopy's type is already taken by Office.
  EXPECT_EQ(manager->uiDictionary.keys(), (Strings{"TitlePanel", "OfficePanel", "Test.CreditsPanel"}));
  EXPECT_TRUE(Logged(engine::LogLevel::Info, "Loading Title"));
  EXPECT_TRUE(Logged(engine::LogLevel::Warning, "Decoration does not have UI Panel script!"));
  auto errors = LogTexts(engine::LogLevel::Error);
  ASSERT_EQ(errors.size(), 1u);  // the missing template; loading went on
  // The error also names the field that holds the bad entry, so the data can be found.
  EXPECT_NE(errors[0].find("templateNameList"), std::string::npos) << errors[0];
}

TEST_F(UIManagerTest, ASecondPanelOfTheSameClassStaysUnregistered) {
  auto* manager = Start({"Title", "Office", "OfficeCopy"});
  auto* office = manager->GetPanel<OfficePanel>();
  ASSERT_NE(office, nullptr);
  EXPECT_EQ(office->sceneObject()->name(), "Office");
  EXPECT_EQ(office->manager(), manager);
  EXPECT_TRUE(Logged(engine::LogLevel::Warning, "OfficeCopy UI panel already exists!"));

  // The duplicate is still instantiated and stays under the root, but it is hidden and has no
  // manager, so it can be reached through the tree and not through GetPanel.
  auto* copy = manager->uiRoot()->Find("OfficeCopy")->GetComponent<OfficePanel>();
  EXPECT_FALSE(copy->sceneObject()->activeSelf());
  EXPECT_EQ(copy->manager(), nullptr);
}

TEST_F(UIManagerTest, PanelsAreFoundOnlyUnderTheirOwnRegisteredClass) {
  auto* manager = Start({"Title", "Credits"});
  // Loading logs too; clearing it here lets the warnings below be compared as a complete list.
  ClearLog();
  struct Case {
    std::string key;
    bool found;
  };
  // The key is the full type name: "CreditsPanel" lacks its prefix, and "Title" is the name of the
  // object, not of the type.
  for (const Case& c : {Case{"TitlePanel", true}, Case{"Test.CreditsPanel", true}, Case{"CreditsPanel", false},
                        Case{"Title", false}, Case{"Korvane.UIPanel", false}}) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(manager->GetPanel(c.key) != nullptr, c.found);
  }
  // Asking for the base class does not match the derived panels. This is the second
  // "Korvane.UIPanel" warning in the list; the first comes from the string lookup in the loop.
  EXPECT_EQ(manager->GetPanel<UIPanel>(), nullptr);
  EXPECT_EQ(manager->GetPanel<NeverLoadedPanel>(), nullptr);
  EXPECT_EQ(LogTexts(engine::LogLevel::Warning),
            (Strings{"CreditsPanel UI panel doesn't exist!", "Title UI panel doesn't exist!",
                     "Korvane.UIPanel UI panel doesn't exist!", "Korvane.UIPanel UI panel doesn't exist!",
                     "NeverLoadedPanel UI panel doesn't exist!"}));
}

TEST_F(UIManagerTest, ADestroyedPanelIsAbsentThoughItsKeyStays) {
  auto* manager = Start({"Title", "Office"});
  engine::Destroy(manager->GetPanel<OfficePanel>()->sceneObject());
  EXPECT_TRUE(manager->uiDictionary.contains("OfficePanel"));
  // The lookup has to test whether the panel is alive, not just whether the key exists: it gives
  // null both before the frame ends and after.
  EXPECT_EQ(manager->GetPanel<OfficePanel>(), nullptr);
  EXPECT_TRUE(Logged(engine::LogLevel::Warning, "OfficePanel UI panel doesn't exist!"));
  engine().Step();
  EXPECT_EQ(manager->GetPanel<OfficePanel>(), nullptr);
}

TEST_F(UIManagerTest, WithNoPanelRegisteredNothingIsShownAndTheErrorSaysSo) {
  ExpectError("no panel was registered");
  auto* manager = Start({"Decoration"});
  EXPECT_TRUE(manager->uiDictionary.empty());
  EXPECT_EQ(RootChildren(manager), (Strings{"(Decoration)"}));
}

TEST_F(UIManagerTest, InitialisationEmptiesWhateverTheRegistryHeld) {
  auto* stale = engine::CreateObject("Stale")->AddComponent<OfficePanel>();
  auto* manager = engine::CreateObject("M")->AddComponent<UIManager>();
  // Title does not overwrite this key, so it can disappear only if the registry is emptied before
  // loading.
  manager->uiDictionary.insert("OfficePanel", stale);
  manager->templateNameList = {"Title"};
  manager->InitializeManager();
  EXPECT_EQ(manager->uiDictionary.keys(), (Strings{"TitlePanel"}));
  EXPECT_EQ(manager->GetPanel<OfficePanel>(), nullptr);
}

TEST_F(UIManagerTest, TheStackOnlyChangesTheStack) {
  auto* manager = Start({"Title", "Office", "Credits"});
  UIPanel* title = manager->GetPanel<TitlePanel>();
  UIPanel* office = manager->GetPanel<OfficePanel>();
  UIPanel* credits = manager->GetPanel<CreditsPanel>();
  manager->StackUIPanel(title);
  manager->StackUIPanel(office);
  manager->StackUIPanel(credits);
  EXPECT_EQ(manager->PopUIPanel(), credits);
  EXPECT_FALSE(credits->sceneObject()->activeSelf());  // nothing is shown or hidden
  EXPECT_TRUE(title->sceneObject()->activeSelf());

  manager->StackUIPanel(credits);
  // The stack holds title, office and credits at this point; afterwards office is the single entry
  // left.
  manager->ClearStack(office);
  ASSERT_EQ(manager->uiStack().size(), 1u);
  EXPECT_EQ(manager->PopUIPanel(), office);
  EXPECT_TRUE(manager->uiStack().empty());
  // Popping an empty stack throws instead of returning null, so callers must check uiStack()
  // first.
  EXPECT_THROW(manager->PopUIPanel(), std::out_of_range);
  EXPECT_TRUE(manager->uiStack().empty());
}

TEST_F(UIManagerTest, PanelsSurviveASceneLoad) {
  AddFile("scenes/Next.scene.json", R"({"roots": [{"name": "Fresh"}]})");
  auto* manager = Start({"Title", "Office"});
  // A Ref turns false once its object is destroyed, so it can be tested after the load, where a
  // raw pointer could dangle.
  engine::Ref<OfficePanel> office(manager->GetPanel<OfficePanel>());
  ASSERT_TRUE(engine().LoadSceneAsync("Next"));
  engine().Step(2);
  EXPECT_TRUE(office);
  EXPECT_NE(world().FindRoot("UIRoot"), nullptr);
  EXPECT_NE(world().FindRoot("Fresh"), nullptr);
}

TEST_F(UIManagerTest, TheRegistryInitialisesTheManagerFromSceneData) {
  AddFile("scenes/Start.scene.json", R"({"roots": [{"name": "Toolbox",
    "components": [{"type": "Korvane.Toolbox"}],
    "children": [{"name": "UI", "components": [{"type": "Korvane.UIManager",
                                                 "fields": {"templateNameList": ["Office", "Title"]}}]}]}]})");
  // Nothing here calls InitializeManager: loading the scene is enough, with the toolbox above the
  // manager. Office comes first in this list, so it is the visible one.
  ASSERT_TRUE(engine().LoadScene("Start"));
  auto* manager = Korvane::Toolbox::Instance()->GetManager<UIManager>();
  EXPECT_EQ(manager->sceneObject()->name(), "UI");
  EXPECT_EQ(RootChildren(manager), (Strings{"Office", "(Title)"}));
  ASSERT_NE(manager->GetPanel<TitlePanel>(), nullptr);
  // The root is a top-level object of the world, not a child of the toolbox or of the manager.
  EXPECT_EQ(world().FindRoot("UIRoot"), manager->uiRoot());
}

}  // namespace
