/*
 * Checks where rectangles end up on a canvas: anchors and pivots, vertical, horizontal and grid
 * groups, content fitters and scroll views. The tests build small scenes with the uitest helpers,
 * run the layout, then compare world rectangles with numbers worked out by hand. The plain layout
 * tests call Refresh on the UI module after a change and before reading a rectangle. The scroll
 * tests share a list of ten rows and step the whole engine, because they also send pointer input
 * and read the texts of the last drawn frame. Coordinates grow to the right and downwards.
 */
#include <string>

#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "tests/engine/UITestSupport.h"
#include "tests/support/EngineFixture.h"

using namespace engine;
using uitest::MakeImage;
using uitest::MakeRect;

namespace {

class UILayoutTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The canvas object gets no RectTransform here, so tests measure its children and never the
    // root itself.
    root = world().CreateObject("Canvas");
  }
  // The object must have a RectTransform, as the result of GetComponent is used without a check.
  static Rect WorldRect(SceneObject* o) { return o->GetComponent<RectTransform>()->worldRect(); }
  SceneObject* root = nullptr;
};

TEST_F(UILayoutTest, AnchorsPivotAndOffsetsPlaceARectangleInItsParent) {
  SceneObject* panel = MakeRect("Panel", root, {60, 100, 600, 1000});
  struct Case {
    Vector2 anchorMin, anchorMax, pivot, position, size;
    Rect expected;
  };
  // Position is the anchor point plus anchoredPosition minus pivot times size; size is the anchor
  // span plus sizeDelta. First case: the anchor is at 60 + 300 = 360 and 100 + 500 = 600, less
  // half of 200x100, giving 260, 550. Third case: the width is 600 - 40 = 560, centred on 360, so
  // it starts at 80.
  const Case cases[] = {
      // centred 200x100 box
      {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}, {260, 550, 200, 100}},
      // bottom-right corner, pivot at its own bottom-right, 10 px in
      {{1, 1}, {1, 1}, {1, 1}, {-10, -10}, {100, 50}, {550, 1040, 100, 50}},
      // stretched across the top with 20 px margins, 96 tall
      {{0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {-40, 96}, {80, 100, 560, 96}},
      // full stretch
      {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {60, 100, 600, 1000}},
  };
  for (const Case& c : cases) {
    SceneObject* o = world().CreateObject("Box", panel);
    auto* rt = o->AddComponent<RectTransform>();
    rt->anchorMin = c.anchorMin;
    rt->anchorMax = c.anchorMax;
    rt->pivot = c.pivot;
    rt->anchoredPosition = c.position;
    rt->sizeDelta = c.size;
    uitest::UI().Refresh();
    EXPECT_EQ(rt->worldRect(), c.expected);
    o->SetActive(false);
  }
}

TEST_F(UILayoutTest, EdgeOffsetsInDataAndLocalPositionAndScale) {
  // offsetMin and offsetMax place the edges relative to the anchors, so the height is 112 - 16 =
  // 96 and the top is 16 + 4 = 20. Fill stretches over the bar, whose centre is (360, 68); at half
  // scale it measures 320x48 and starts at 360 - 160 = 200 and 68 - 24 = 44.
  AddFile("ui/Bar.template.json", R"({
    "name": "Bar", "position": [0, 4],
    "components": [{"type": "engine.RectTransform",
                    "fields": {"anchorMin": [0, 0], "anchorMax": [1, 0], "pivot": [0.5, 0],
                               "offsetMin": [40, 16], "offsetMax": [-40, 112]}}],
    "children": [{"name": "Fill", "scale": [0.5, 0.5],
                  "components": [{"type": "engine.RectTransform", "fields": {"stretch": true}}]}]
  })");
  SceneObject* bar = engine().Instantiate("Bar", root);
  // ASSERT ends the test here on a failed load, before the null pointer would be used below.
  ASSERT_NE(bar, nullptr);
  uitest::UI().Refresh();
  // The edges 40 px in from both sides, 16..112 from the top; the position moves it 4 down.
  EXPECT_EQ(WorldRect(bar), Rect(40, 20, 640, 96));
  // Scaled about its pivot (the centre), inside the moved parent.
  EXPECT_EQ(WorldRect(bar->Find("Fill")), Rect(200, 44, 320, 48));
}

TEST_F(UILayoutTest, AVerticalGroupStacksActiveChildrenInSiblingOrder) {
  SceneObject* list = MakeRect("List", root, {0, 0, 400, 1000});
  auto* group = list->AddComponent<VerticalLayoutGroup>();
  group->padding = {10, 20, 30, 0};  // left, right, top, bottom
  group->spacing = 8;
  SceneObject* a = MakeRect("A", list, {0, 0, 100, 50});
  SceneObject* hidden = MakeRect("Hidden", list, {0, 0, 100, 500});
  SceneObject* b = MakeRect("B", list, {0, 0, 100, 70});
  SceneObject* ignored = MakeRect("Ignored", list, {5, 900, 100, 40});
  ignored->AddComponent<LayoutElement>()->ignoreLayout = true;
  hidden->SetActive(false);
  uitest::UI().Refresh();
  // Widths follow the group (childControlWidth), heights the children.
  EXPECT_EQ(WorldRect(a), Rect(10, 30, 370, 50));
  // 30 of top padding + 50 for A + 8 of spacing = 88. Neither the hidden nor the ignored child
  // adds a height or a gap, and the width is 400 - 10 - 20 = 370.
  EXPECT_EQ(WorldRect(b), Rect(10, 88, 370, 70));
  EXPECT_EQ(WorldRect(ignored), Rect(5, 900, 100, 40));

  // Showing the hidden one puts it back in its place; reordering follows.
  hidden->SetActive(true);
  b->SetSiblingIndex(0);
  uitest::UI().Refresh();
  // The order is now B, A, Hidden: B starts at the padding, A at 30 + 70 + 8 = 108 and Hidden at
  // 108 + 50 + 8 = 166.
  EXPECT_EQ(WorldRect(b).y, 30);
  EXPECT_EQ(WorldRect(a).y, 108);
  EXPECT_EQ(WorldRect(hidden).y, 166);
}

TEST_F(UILayoutTest, ChildAlignmentAndForceExpandInARow) {
  SceneObject* row = MakeRect("Row", root, {0, 0, 600, 100});
  auto* group = row->AddComponent<HorizontalLayoutGroup>();
  group->spacing = 20;
  group->childControlHeight = false;
  group->childAlignment = TextAnchor::MiddleRight;
  SceneObject* a = MakeRect("A", row, {0, 0, 100, 40});
  SceneObject* b = MakeRect("B", row, {0, 0, 150, 60});
  uitest::UI().Refresh();
  // The row's content is 100 + 20 + 150 = 270 wide, so right alignment starts it at 600 - 270 =
  // 330. Each child is centred on its own height: (100 - 40) / 2 = 30 and (100 - 60) / 2 = 20.
  EXPECT_EQ(WorldRect(a), Rect(330, 30, 100, 40));
  EXPECT_EQ(WorldRect(b), Rect(450, 20, 150, 60));

  // Spare width shared out when forced (by flexible weights where given).
  group->childControlWidth = true;
  group->childForceExpandWidth = true;
  b->AddComponent<LayoutElement>()->flexibleWidth = 3;
  uitest::UI().Refresh();
  // The spare 600 - 270 = 330 is split 1 to 3, A counting as 1 through the forced expansion. A
  // gets 100 + 82.5 and B 150 + 247.5, which with the spacing fills the row exactly, so the right
  // alignment no longer shows.
  EXPECT_EQ(WorldRect(a), Rect(0, 30, 182.5f, 40));
  EXPECT_EQ(WorldRect(b), Rect(202.5f, 20, 397.5f, 60));
}

TEST_F(UILayoutTest, AGridFillsRowsAndSkipsInactiveChildren) {
  SceneObject* grid = MakeRect("Grid", root, {0, 0, 700, 1000});
  auto* g = grid->AddComponent<GridLayoutGroup>();
  g->cellSize = {200, 100};
  g->spacing = {20, 10};
  g->padding = {10, 0, 5, 0};
  SceneObject* cells[5];
  // The cells start at 1x1, so the sizes expected below can only come from cellSize.
  for (int i = 0; i < 5; ++i) cells[i] = MakeRect("Cell" + std::to_string(i), grid, {0, 0, 1, 1});
  cells[1]->SetActive(false);
  uitest::UI().Refresh();
  // Three columns fit in 690 px; the inactive cell takes no place.
  EXPECT_EQ(WorldRect(cells[0]), Rect(10, 5, 200, 100));
  // Cell 2 takes the second place, at 10 + 200 + 20 = 230. Three columns need 3 * 200 + 2 * 20 =
  // 640 px and a fourth would need 860, so cell 4 wraps to 5 + 100 + 10 = 115.
  EXPECT_EQ(WorldRect(cells[2]), Rect(230, 5, 200, 100));
  EXPECT_EQ(WorldRect(cells[3]), Rect(450, 5, 200, 100));
  EXPECT_EQ(WorldRect(cells[4]), Rect(10, 115, 200, 100));

  g->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
  g->constraintCount = 2;
  uitest::UI().Refresh();
  // With two columns the active cells pair up as 0 and 2, then 3 and 4, although a third column
  // would still fit.
  EXPECT_EQ(WorldRect(cells[3]), Rect(10, 115, 200, 100));
  EXPECT_EQ(WorldRect(cells[4]), Rect(230, 115, 200, 100));
}

TEST_F(UILayoutTest, AFitterSizesScrollContentToItsRowsAndText) {
  SceneObject* content = MakeRect("Content", root, {0, 0, 500, 10});
  auto* group = content->AddComponent<VerticalLayoutGroup>();
  group->childControlHeight = true;
  group->padding = {0, 0, 10, 10};
  content->AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
  // The rectangle's own height of 100 is not what counts here: the group controls heights, so the
  // preferred height is stated on a LayoutElement.
  MakeRect("Fixed", content, {0, 0, 0, 100})->AddComponent<LayoutElement>()->preferredHeight = 100;
  Text* text = MakeRect("Text", content, {0, 0, 0, 0})->AddComponent<Text>();
  text->fontSize = 20;
  text->lineSpacing = 1.5f;  // 30 px lines
  text->text = "one\ntwo\nthree";
  uitest::UI().Refresh();
  // Top padding, the fixed row, three text lines of 30 px and bottom padding; the initial height
  // of 10 is replaced.
  EXPECT_EQ(WorldRect(content).height, 10 + 100 + 90 + 10);
  EXPECT_EQ(WorldRect(text->sceneObject()), Rect(0, 110, 500, 90));
}


// A card in a list keeps its minimum while its text is short and grows past
// it with the text, so a longer text moves the next card down, never over it.
TEST_F(UILayoutTest, AMinimumHoldsUntilTheTextNeedsMore) {
  SceneObject* list = MakeRect("List", root, {0, 0, 500, 10});
  auto* group = list->AddComponent<VerticalLayoutGroup>();
  group->childControlHeight = true;
  list->AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
  Text* text = MakeRect("Card", list, {0, 0, 0, 0})->AddComponent<Text>();
  text->fontSize = 20;
  text->lineSpacing = 1.5f;  // 30 px lines
  text->sceneObject()->AddComponent<LayoutElement>()->minHeight = 80;
  SceneObject* next = MakeRect("Next", list, {0, 0, 0, 0});
  next->AddComponent<LayoutElement>()->preferredHeight = 10;
  // One line needs 30 px, so the minimum of 80 holds; four lines need 120 and exceed it. Both
  // passes change the same text, so the second also checks that an existing layout follows a new
  // text.
  for (auto [lines, height] : {std::pair{"one", 80}, {"one\ntwo\nthree\nfour", 120}}) {
    text->text = lines;
    uitest::UI().Refresh();
    EXPECT_EQ(WorldRect(text->sceneObject()).height, height) << lines;
    EXPECT_EQ(WorldRect(next).y, height) << lines;
  }
}
class UIScrollTest : public UILayoutTest {
 protected:
  void SetUp() override {
    // The base must run first, since it creates the root that the view is parented to.
    UILayoutTest::SetUp();
    // A 400 px viewport over 10 rows of 100 px.
    SceneObject* view = MakeImage("View", root, {100, 200, 500, 400})->sceneObject();
    scroll = view->AddComponent<ScrollRect>();
    SceneObject* content = world().CreateObject("Content", view);
    auto* crt = content->AddComponent<RectTransform>();
    crt->anchorMin = {0, 0};
    crt->anchorMax = {1, 0};
    crt->pivot = {0.5f, 0};
    // With anchors across the top, a zero sizeDelta means the full viewport width and no height;
    // the fitter supplies the height from the rows.
    crt->sizeDelta = {0, 0};
    content->AddComponent<VerticalLayoutGroup>();
    content->AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    scroll->content = crt;
    for (int i = 0; i < 10; ++i) {
      Button* row = uitest::MakeButton("Row" + std::to_string(i), content, {0, 0, 0, 100}, "row " + std::to_string(i));
      // i is captured by value, so each row reports its own index rather than the loop's last one.
      row->onClick.AddListener([this, i] { clicked = i; });
    }
    engine().Step();
  }
  ScrollRect* scroll = nullptr;
  // -1 means that no row has been clicked, as rows count from 0.
  int clicked = -1;
};

TEST_F(UIScrollTest, OnlyRowsInsideTheViewportAreVisibleOrHit) {
  EXPECT_EQ(uitest::VisibleTexts(), "row 0|row 1|row 2|row 3");
  // The rows are 10 * 100 = 1000 px high and the viewport 400, which leaves 600 to scroll.
  EXPECT_EQ(scroll->maxScroll().y, 600);
  uitest::Tap({300, 650});  // below the viewport, where row 4 is laid out but clipped
  EXPECT_EQ(clicked, -1);
  // 550 is 350 px below the viewport's top at 200, which falls in row 3 (300 to 400).
  uitest::Tap({300, 550});
  EXPECT_EQ(clicked, 3);
}

TEST_F(UIScrollTest, TheWheelScrollsAndStopsAtTheEnds) {
  uitest::Pointer(InputEvent::Kind::Wheel, {300, 300}, -2);  // down by two notches of 60 px
  engine().Step();
  EXPECT_EQ(scroll->scrollPosition().y, 120);
  // The view covers 120 to 520 of the content, so rows 1 and 5 are only partly shown yet still
  // count as visible.
  EXPECT_EQ(uitest::VisibleTexts(), "row 1|row 2|row 3|row 4|row 5");
  uitest::Pointer(InputEvent::Kind::Wheel, {300, 300}, -100);
  engine().Step();
  // A hundred notches would be 6000 px; the position stops at the maximum, where the normalized
  // position is 0, the bottom end.
  EXPECT_EQ(scroll->scrollPosition().y, 600);
  EXPECT_EQ(scroll->verticalNormalizedPosition(), 0);
  EXPECT_EQ(uitest::VisibleTexts(), "row 6|row 7|row 8|row 9");
  uitest::Pointer(InputEvent::Kind::Wheel, {300, 300}, 100);
  EXPECT_EQ(scroll->scrollPosition().y, 0);
}

TEST_F(UIScrollTest, ADragMovesTheContentAndNeverClicksTheRowItStartedOn) {
  // Without inertia the position after the release is exactly the distance dragged.
  scroll->inertia = false;
  Button* row1 = scroll->content->sceneObject()->GetChild(1)->GetComponent<Button>();
  uitest::Down({300, 350});  // on row 1
  EXPECT_TRUE(row1->isPressed());
  uitest::Move({300, 300});
  uitest::Move({300, 200});
  EXPECT_FALSE(row1->isPressed());
  // The content has followed the pointer, so the release is again over row 1; the click must be
  // dropped because of the drag, not because the pointer left the row.
  uitest::Up({300, 200});
  EXPECT_EQ(clicked, -1);
  // The pointer went up from 350 to 200, so the content scrolled by 150 and the view covers 150 to
  // 550.
  EXPECT_EQ(scroll->scrollPosition().y, 150);
  engine().Step();
  EXPECT_EQ(uitest::VisibleTexts(), "row 1|row 2|row 3|row 4|row 5");
}

TEST_F(UIScrollTest, TheViewportClipsWhatIsDrawnAndTheContentKeepsItsPlaceWhenItShrinks) {
  scroll->SetScrollPosition({0, 600});
  engine().Step();
  // Fewer rows: the position comes back within the new range.
  for (int i = 4; i < 10; ++i) scroll->content->sceneObject()->GetChild(i)->SetActive(false);
  engine().Step();
  // Four rows of 100 px just fill the viewport, so the scroll range is 0 and the old position of
  // 600 must come back to it.
  EXPECT_EQ(scroll->scrollPosition().y, 0);
  EXPECT_EQ(uitest::VisibleTexts(), "row 0|row 1|row 2|row 3");
  for (auto& e : uitest::Frame().elements) {
    if (e.kind != DrawnElement::Kind::Text) continue;
    // The clip is the whole viewport, not just the part a label covers.
    EXPECT_EQ(e.clip, Rect(100, 200, 500, 400)) << e.text;
  }
}

TEST_F(UIScrollTest, TheIndicatorShowsWhereTheViewIsWhileTheContentIsLongerThanIt) {
  // A 6 px bar at the viewport's right edge, anchored to its top.
  SceneObject* bar = world().CreateObject("Indicator", scroll->sceneObject());
  auto* brt = bar->AddComponent<RectTransform>();
  brt->anchorMin = {1, 0};
  brt->anchorMax = {1, 0};
  brt->pivot = {1, 0};
  // Only the width is set; the ScrollRect gives the bar its height and vertical place once it is
  // assigned as the indicator.
  brt->sizeDelta = {6, 0};
  bar->AddComponent<UIImage>();
  scroll->indicator = brt;
  engine().Step();
  // 400 px of 1000 shown: a bar of 160 px at the top.
  EXPECT_EQ(WorldRect(bar), Rect(594, 200, 6, 160));

  scroll->SetScrollPosition({0, 300});  // half way
  engine().Step();
  // The bar can travel 400 - 160 = 240 px. At 300 of 600 it has gone half of that, to 200 + 120 =
  // 320; at the end it starts at 440 and its lower edge meets the viewport's at 600.
  EXPECT_EQ(WorldRect(bar), Rect(594, 320, 6, 160));
  scroll->SetScrollPosition({0, 600});  // the end
  engine().Step();
  EXPECT_EQ(WorldRect(bar), Rect(594, 440, 6, 160));

  // All of it fits: no bar.
  for (int i = 4; i < 10; ++i) scroll->content->sceneObject()->GetChild(i)->SetActive(false);
  engine().Step();
  EXPECT_EQ(WorldRect(bar).height, 0);
}

}  // namespace
