// The text mode's choices over a long scrolling list: a page at a time,
// "more" turning the page (and back to the first after the last), and an
// item out of view scrolled in before it is pressed; what is covered, and
// what a button shows besides its label.

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/app/TextMode.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "tests/engine/UITestSupport.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

class TextModeListTest : public testsupport::EngineTest {
 protected:
  static constexpr int kRows = int(TextMode::kPageSize) + 2;

  void SetUp() override {
    EngineTest::SetUp();
    root = world().CreateObject("Canvas");
    uitest::MakeButton("Close", root, {100, 40, 200, 100}, "close");
    // A 400 px viewport over rows of 100 px.
    SceneObject* content = MakeList("View", {100, 200, 500, 400}, &scroll);
    for (int i = 0; i < kRows; ++i) {
      Button* row = uitest::MakeButton("Row" + std::to_string(i), content, {0, 0, 0, 100}, "row " + std::to_string(i));
      row->onClick.AddListener([this, i] { clicked = i; });
    }
    engine().Step();
  }
  // A vertical scrolling list over that rectangle; its content, to add rows to.
  SceneObject* MakeList(const std::string& name, Rect viewport, ScrollRect** list) {
    const uitest::ScrollList made = uitest::MakeScrollList(name, root, viewport);
    *list = made.list;
    return made.content;
  }
  // A second list, of plain texts: a 200 px viewport over rows of 100 px,
  // and a text below it. Returns the last row.
  SceneObject* AddNotes(int rows) {
    ScrollRect* notes = nullptr;
    SceneObject* content = MakeList("Notes", {100, 700, 500, 200}, &notes);
    SceneObject* row = nullptr;
    for (int i = 0; i < rows; ++i) {
      row = uitest::MakeRect("Note" + std::to_string(i), content, {0, 0, 0, 100});
      uitest::AddLabel(row, "note " + std::to_string(i));
    }
    uitest::AddLabel(uitest::MakeRect("Footer", root, {100, 1000, 500, 100}), "footer");
    engine().Step();
    return row;
  }
  static std::vector<std::string> Labels(const TextMode::Pages& pages) {
    std::vector<std::string> out;
    for (auto& c : TextMode::Choices(pages)) out.push_back(c.label);
    return out;
  }
  SceneObject* root = nullptr;
  ScrollRect* scroll = nullptr;
  int clicked = -1;
};

TEST_F(TextModeListTest, ALongListIsOfferedAPageAtATimeWithMore) {
  TextMode::Pages pages;
  std::vector<std::string> first{"close"};
  for (size_t i = 0; i < TextMode::kPageSize; ++i) first.push_back("row " + std::to_string(i));
  first.push_back("more");
  EXPECT_EQ(Labels(pages), first);

  TextMode::Choose(engine(), TextMode::Choices(pages).back(), pages);
  EXPECT_EQ(Labels(pages), (std::vector<std::string>{"close", "row 8", "row 9", "more"}));
  EXPECT_EQ(clicked, -1) << "turning the page presses nothing";

  TextMode::Choose(engine(), TextMode::Choices(pages).back(), pages);
  EXPECT_EQ(Labels(pages), first) << "after the last page, the first again";
}

TEST_F(TextModeListTest, AnItemOutOfViewIsScrolledInAndPressed) {
  TextMode::Pages pages;
  TextMode::Choose(engine(), TextMode::Choices(pages).back(), pages);
  TextMode::Choice last = TextMode::Choices(pages)[2];
  ASSERT_EQ(last.label, "row 9");
  ASSERT_TRUE(uitest::UI().VisibleRectOf(last.button->sceneObject()).empty());

  TextMode::Choose(engine(), last, pages);
  EXPECT_EQ(clicked, 9);
  EXPECT_EQ(scroll->scrollPosition().y, scroll->maxScroll().y);
  EXPECT_TRUE(pages.empty()) << "pressing starts the lists on their first pages again";
}

TEST_F(TextModeListTest, TextsBehindSomethingOpaqueAreNotPrinted) {
  TextMode::Pages pages;
  EXPECT_NE(TextMode::Describe(pages).find("row 0"), std::string::npos);
  // A sheet over the list, as a screen in front.
  SceneObject* sheet = uitest::MakeImage("Sheet", root, {0, 150, 720, 600})->sceneObject();
  uitest::AddLabel(sheet, "in front");
  engine().Step();
  std::string screen = TextMode::Describe(pages);
  EXPECT_NE(screen.find("in front"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("row 0"), std::string::npos) << screen;
  EXPECT_NE(screen.find("[1] close"), std::string::npos) << screen;
}

TEST_F(TextModeListTest, AFaintBackdropCoversWhatIsBehindIt) {
  uitest::AddLabel(uitest::MakeRect("Note", root, {100, 1000, 500, 100}), "dimmed note");
  // A faint backdrop over everything, and a card's button in front of it
  // with a label under a transparent touch area.
  uitest::MakeImage("Backdrop", root, {0, 0, 720, 1280}, Color(0, 0, 0, 0.2f));
  uitest::AddLabel(uitest::MakeRect("Caption", root, {100, 1100, 300, 50}), "caption");
  uitest::MakeButton("OK", root, {100, 1150, 200, 100}, "ok");
  uitest::MakeImage("TouchArea", root, {100, 1100, 300, 50}, Color(0, 0, 0, 0));
  engine().Step();
  std::string screen = TextMode::Describe();
  EXPECT_EQ(Labels({}), std::vector<std::string>{"ok"}) << screen;
  EXPECT_NE(screen.find("caption"), std::string::npos) << "a transparent touch area hides nothing\n" << screen;
  // Behind the backdrop: neither offered nor printed, buttons and texts alike.
  for (const char* behind : {"close", "row 0", "dimmed note"})
    EXPECT_EQ(screen.find(behind), std::string::npos) << behind << "\n" << screen;
}

TEST_F(TextModeListTest, WhatAButtonShowsBesidesItsLabelFollowsIt) {
  SceneObject* card = uitest::MakeButton("Card", root, {100, 1100, 500, 100}, "Ann")->sceneObject();
  uitest::AddLabel(uitest::MakeRect("Tags", card, {0, 0, 100, 40}), "27/F");
  uitest::MakeImage("Meter", card, {0, 40, 100, 20})->altText = "patience 2 of 6";
  uitest::AddLabel(uitest::MakeRect("Hidden", card, {0, 60, 100, 40}), "hidden")->sceneObject()->SetActive(false);
  uitest::AddLabel(uitest::MakeRect("Mark", card, {100, 60, 100, 40}), "Not their type");
  engine().Step();
  std::string screen = TextMode::Describe();
  EXPECT_NE(screen.find("] Ann (27/F) (patience 2 of 6) (Not their type)\n"), std::string::npos) << screen;
  // Typed, the label alone presses it.
  std::vector<std::string> labels = Labels({});
  EXPECT_NE(std::find(labels.begin(), labels.end(), "Ann"), labels.end()) << screen;
}

TEST_F(TextModeListTest, TheTextsOfAListAreAllPrintedInTheirOrder) {
  SceneObject* last = AddNotes(5);
  ASSERT_TRUE(uitest::UI().VisibleRectOf(last).empty()) << "note 4 lies out of view";
  std::string screen = TextMode::Describe();
  size_t at = 0;
  for (const char* line : {"note 0", "note 1", "note 2", "note 3", "note 4", "footer"}) {
    size_t found = screen.find(line, at);
    ASSERT_NE(found, std::string::npos) << line << " missing or out of order:\n" << screen;
    at = found;
  }
}

// Output nobody can read any more (the terminal or pipe gone) ends the
// game with 1, however much input is still to come.
TEST_F(TextModeListTest, OutputThatCannotBeWrittenEndsTheGame) {
  std::istringstream in("1\n1\n1\n");
  std::ostringstream out;
  out.setstate(std::ios::badbit);
  EXPECT_EQ(TextMode::Run(engine(), in, out), 1);
  std::string rest;
  EXPECT_TRUE(std::getline(in, rest)) << "the input was read to its end";
}

}  // namespace
