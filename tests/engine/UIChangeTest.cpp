// An unchanged UI is not laid out again; any change to what the layout or
// the drawing reads is laid out and drawn in the frame it happens, and
// what moves every frame (a tween, a meter) is laid out every frame. A
// scroll is drawn in the frame it happens too, but lays out nothing.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "tests/engine/UITestSupport.h"
#include "tests/support/EngineFixture.h"

using namespace engine;
using uitest::MakeImage;
using uitest::MakeRect;

namespace {

// A box with a label, a faded group, a list of three rows and a scroll view.
class UIChangeTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Build();
  }
  // Kept apart from SetUp because the table test restarts the engine for each case and needs the
  // same scene again. Every pointer member is assigned anew here, since the old ones refer to
  // objects of the engine that was torn down.
  void Build() {
    root = world().CreateObject("Canvas");
    box = MakeImage("Box", root, {100, 100, 200, 100});
    label = uitest::AddLabel(box->sceneObject(), "hello", 20);
    SceneObject* faded = MakeRect("Faded", root, {0, 300, 720, 100});
    group = faded->AddComponent<CanvasGroup>();
    inner = MakeImage("Inner", faded, {0, 0, 100, 100});

    SceneObject* listObject = MakeRect("List", root, {400, 100, 300, 600});
    list = listObject->AddComponent<VerticalLayoutGroup>();
    // The list gives each row its preferred height of 50, so from the list's top at 100 the rows
    // start at y 100, 150 and 200.
    list->childControlHeight = true;
    for (int i = 0; i < 3; ++i) {
      rows[i] = MakeImage("Row" + std::to_string(i), listObject, {0, 0, 0, 50});
      rows[i]->sceneObject()->AddComponent<LayoutElement>()->preferredHeight = 50;
    }

    SceneObject* view = MakeImage("View", root, {0, 800, 300, 200})->sceneObject();
    scroll = view->AddComponent<ScrollRect>();
    SceneObject* content = MakeRect("Content", view, {0, 0, 300, 1000});
    scroll->content = content->GetComponent<RectTransform>();
    // Lies at 800 + 300 = 1100, below the view that ends at 1000, so it comes into sight only when
    // the content is scrolled.
    scrolled = MakeImage("Scrolled", content, {0, 300, 300, 50});
    empty = MakeRect("Empty", root, {0, 1100, 100, 100});
  }

  // The frame's record of what an object drew; nullptr when it drew nothing.
  static const DrawnElement* Drawn(const Component* c) { return DrawnBy(c->sceneObject()->GetInstanceID()); }
  // Searches by identifier, so it can also be asked about an object that has been destroyed. The
  // result points into the frame's own list.
  static const DrawnElement* DrawnBy(int objectId) {
    for (const DrawnElement& e : uitest::Frame().elements)
      if (e.objectId == objectId) return &e;
    return nullptr;
  }
  // What it drew, for a test that expects it drawn.
  static DrawnElement Shown(const Component* c) {
    // Hands back a copy. When nothing was drawn it records a failure and returns a default
    // element, so the caller's comparison can go on without a null pointer.
    if (const DrawnElement* e = Drawn(c)) return *e;
    ADD_FAILURE() << c->Describe() << " drew nothing";
    return {};
  }
  static RectTransform* RectOf(const Component* c) { return c->GetComponent<RectTransform>(); }
  uint64_t Passes() const { return uitest::UI().layoutPasses(); }
  // Frames until the UI stops being laid out; fails when it does not within a few.
  void Settle() {
    // A frame that leaves the pass counter as it was ends the wait, so at least one frame is
    // stepped even when the UI is already at rest.
    for (int frame = 0; frame < 5; ++frame) {
      uint64_t before = Passes();
      engine().Step();
      if (Passes() == before) return;
    }
    ADD_FAILURE() << "the UI is still laid out after 5 frames";
  }

  SceneObject* root = nullptr;
  UIImage* box = nullptr;
  Text* label = nullptr;
  CanvasGroup* group = nullptr;
  UIImage* inner = nullptr;
  VerticalLayoutGroup* list = nullptr;
  UIImage* rows[3] = {};
  ScrollRect* scroll = nullptr;
  UIImage* scrolled = nullptr;
  SceneObject* empty = nullptr;
};

TEST_F(UIChangeTest, AnUnchangedUIIsLaidOutOnceAndThenKeepsItsFrame) {
  engine().Step();
  Settle();
  const uint64_t passes = Passes();
  EXPECT_LE(passes, 2u) << "the first layout, and one to see it settled";
  const uint64_t look = uitest::Frame().Fingerprint();
  const size_t elements = uitest::Frame().elements.size();
  engine().Step(30);
  EXPECT_EQ(Passes(), passes);
  EXPECT_EQ(uitest::Frame().Fingerprint(), look);
  EXPECT_EQ(uitest::Frame().elements.size(), elements);
  // What the last layout found still answers the pointer.
  ASSERT_NE(uitest::UI().Raycast({150, 150}), nullptr);
  EXPECT_EQ(uitest::UI().Raycast({150, 150})->sceneObject(), box->sceneObject());
  // Setting a value to what it already is changes nothing.
  label->SetText("hello");
  box->sceneObject()->SetActive(true);
  engine().Step();
  EXPECT_EQ(Passes(), passes);
}

TEST_F(UIChangeTest, EachChangeIsLaidOutAndDrawnInTheFrameItHappens) {
  struct Case {
    const char* what;
    std::function<void()> change;
    std::function<void()> check;
  };
  int boxId = 0;
  const Case cases[] = {
      {"anchored position", [&] { RectOf(box)->anchoredPosition = {150, 120}; },
       [&] { EXPECT_EQ(Shown(box).rect, Rect(150, 120, 200, 100)); }},
      {"size", [&] { RectOf(box)->sizeDelta = {300, 100}; },
       [&] { EXPECT_EQ(Shown(box).rect, Rect(100, 100, 300, 100)); }},
      {"anchors", [&] { RectOf(box)->anchorMin = RectOf(box)->anchorMax = {0.5f, 0}; },
       [&] { EXPECT_EQ(Shown(box).rect, Rect(460, 100, 200, 100)); }},
      {"local position", [&] { box->sceneObject()->localPosition = {0, 50, 0}; },
       [&] { EXPECT_EQ(Shown(box).rect, Rect(100, 150, 200, 100)); }},
      {"local scale", [&] { box->sceneObject()->localScale = {2, 1, 1}; },
       [&] { EXPECT_EQ(Shown(box).rect, Rect(100, 100, 400, 100)); }},
      {"text", [&] { label->SetText("goodbye"); }, [&] { EXPECT_EQ(Shown(label).text, "goodbye"); }},
      {"font size", [&] { label->fontSize = 30; }, [] { /* other glyphs: the fingerprint differs */ }},
      {"colour", [&] { box->color = Color(1, 0, 0, 1); }, [&] { EXPECT_EQ(Shown(box).color, Color(1, 0, 0, 1)); }},
      {"group alpha", [&] { group->alpha = 0.5f; }, [&] { EXPECT_EQ(Shown(inner).color.a, 0.5f); }},
      {"fill amount",
       [&] {
         box->fillMethod = FillMethod::Horizontal;
         box->SetFillAmount(0.5f);
       },
       [&] { EXPECT_EQ(Shown(box).clip.width, 100); }},
      {"deactivated", [&] { box->sceneObject()->SetActive(false); }, [&] { EXPECT_EQ(Drawn(box), nullptr); }},
      {"graphic disabled", [&] { box->SetEnabled(false); }, [&] { EXPECT_EQ(Drawn(box), nullptr); }},
      {"graphic added", [&] { empty->AddComponent<UIImage>(); },
       [&] { EXPECT_EQ(uitest::UI().VisibleRectOf(empty), Rect(0, 1100, 100, 100)); }},
      {"object made", [&] { MakeImage("New", root, {10, 10, 20, 20}); },
       [&] { EXPECT_NE(uitest::UI().DrawOrderOf(root->Find("New")), -1); }},
      {"destroyed", [&] { world().Destroy(box->sceneObject()); }, [&] { EXPECT_EQ(DrawnBy(boxId), nullptr); }},
      {"sibling order", [&] { box->sceneObject()->SetAsLastSibling(); },
       [&] {
         EXPECT_GT(uitest::UI().DrawOrderOf(box->sceneObject()), uitest::UI().DrawOrderOf(empty));
       }},
      {"layer", [&] { box->sceneObject()->layer = 5; },
       [&] {
         EXPECT_GT(uitest::UI().DrawOrderOf(box->sceneObject()), uitest::UI().DrawOrderOf(empty));
       }},
      {"layout element", [&] { rows[0]->GetComponent<LayoutElement>()->preferredHeight = 80; },
       [&] { EXPECT_EQ(Shown(rows[1]).rect.y, 180); }},
      {"layout group", [&] { list->spacing = 10; }, [&] { EXPECT_EQ(Shown(rows[2]).rect.y, 220); }},
      {"row deactivated", [&] { rows[0]->sceneObject()->SetActive(false); },
       [&] { EXPECT_EQ(Shown(rows[1]).rect.y, 100); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RestartEngine();
    Build();
    boxId = box->sceneObject()->GetInstanceID();
    engine().Step();
    Settle();
    const uint64_t passes = Passes();
    const uint64_t look = uitest::Frame().Fingerprint();
    c.change();
    engine().Step();
    EXPECT_GT(Passes(), passes);
    EXPECT_NE(uitest::Frame().Fingerprint(), look);
    c.check();
    Settle();
  }
}

TEST_F(UIChangeTest, AGlyphAtlasThatGrowsMovesTheTextureCoordinatesOfWhatWasDrawnBeforeIt) {
  // Drawn after everything else; its big letters need a taller atlas.
  Text* big = uitest::AddLabel(MakeRect("Big", root, {0, 0, 720, 1280}), "", 200);
  // The label is still empty, so the scene settles before its letters enter the atlas.
  engine().Step();
  Settle();
  auto uvs = [] {
    std::vector<std::pair<float, float>> out;
    for (const DrawVertex& v : uitest::Frame().vertices) out.emplace_back(v.u, v.v);
    return out;
  };
  big->SetText("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
  engine().Step();
  Settle();
  // Coordinates after the growth. Had anything kept those of the smaller atlas, the full layout
  // forced below would produce different ones and the comparison would fail.
  const auto settled = uvs();
  // Any change lays everything out again, with the atlas as it is now.
  box->color = Color(1, 0, 0, 1);
  engine().Step();
  EXPECT_EQ(uvs(), settled);
}

TEST_F(UIChangeTest, APressShowsThePressedColourAndTheReleaseTakesItBack) {
  Button* button = box->sceneObject()->AddComponent<Button>();
  button->pressedColor = Color(0, 0, 1, 1);
  engine().Step();
  Settle();
  uitest::Down({150, 150});
  EXPECT_EQ(Shown(box).color, Color(0, 0, 1, 1));
  uitest::Up({150, 150});
  EXPECT_EQ(Shown(box).color, Color::White());
}

TEST_F(UIChangeTest, AScrollLaysOutNothingAndWhatItMovesAwayIsNeitherDrawnNorHit) {
  // Forty rows of 50 px in a 200 px view with an indicator, over the
  // fixture's screen (the content is 100 px wider than the view).
  uitest::ScrollList view = uitest::MakeScrollList("Rows", root, {300, 200, 300, 200});
  UIImage* bar = MakeImage("Bar", view.list->sceneObject(), {0, 0, 8, 0});
  RectOf(bar)->anchorMin = RectOf(bar)->anchorMax = {1, 0};
  view.list->indicator = RectOf(bar);
  std::vector<Button*> rows;
  for (int i = 0; i < 40; ++i) rows.push_back(uitest::MakeButton("Row" + std::to_string(i), view.content, {0, 0, 300, 50}));
  engine().Step();
  Settle();
  const uint64_t passes = Passes();
  const Rect barAtTop = uitest::UI().VisibleRectOf(bar->sceneObject());
  ASSERT_NE(Drawn(rows[0]), nullptr);
  ASSERT_EQ(Drawn(rows[10]), nullptr);

  // Five notches of 60 px, in five frames.
  for (int notch = 0; notch < 5; ++notch) uitest::Pointer(InputEvent::Kind::Wheel, {450, 300}, -1);
  EXPECT_EQ(Passes(), passes);
  EXPECT_EQ(view.list->scrollPosition().y, 300);
  EXPECT_EQ(Shown(rows[6]).rect, Rect(250, 200, 400, 50));
  EXPECT_EQ(uitest::UI().VisibleRectOf(rows[6]->sceneObject()), Rect(300, 200, 300, 50));
  EXPECT_EQ(RectOf(rows[6])->worldRect(), Rect(250, 200, 400, 50));
  EXPECT_EQ(uitest::UI().Raycast({450, 225})->sceneObject(), rows[6]->sceneObject());
  EXPECT_GT(uitest::UI().VisibleRectOf(bar->sceneObject()).y, barAtTop.y);
  // What scrolled away: not drawn, not hit, never said to be drawn.
  EXPECT_EQ(Drawn(rows[0]), nullptr);
  EXPECT_TRUE(rows[0]->GetComponent<UIImage>()->drawnRect().empty());
  EXPECT_TRUE(uitest::UI().VisibleRectOf(rows[0]->sceneObject()).empty());
  EXPECT_EQ(RectOf(rows[0])->worldRect(), Rect(250, -100, 400, 50));
  for (Button* b : uitest::UI().VisibleButtons()) EXPECT_NE(b, rows[0]);

  // The same frame as a layout at that place would draw.
  const uint64_t scrolledLook = uitest::Frame().Fingerprint();
  box->color = Color(1, 0, 0, 1);
  engine().Step();
  box->color = Color::White();
  engine().Step();
  Settle();
  EXPECT_GT(Passes(), passes);
  EXPECT_EQ(uitest::Frame().Fingerprint(), scrolledLook);

  // A row grown while out of sight moves those below it into place.
  const uint64_t before = Passes();
  RectOf(rows[0])->sizeDelta = {300, 100};
  engine().Step();
  EXPECT_GT(Passes(), before);
  EXPECT_EQ(Shown(rows[6]).rect, Rect(250, 250, 400, 50));
}

TEST_F(UIChangeTest, WhatMovesEveryFrameIsLaidOutEveryFrameAndStillAfterwards) {
  // Anchors and pivot at the corner make the slide's left edge equal its local x, which the loop
  // relies on. The clip starts on its own when the instance is enabled.
  AddFile("ui/Slide.template.json", R"({
    "name": "Slide",
    "components": [{"type": "engine.RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [0, 0],
                     "pivot": [0, 0], "sizeDelta": [100, 100]}},
                   {"type": "engine.Image"},
                   {"type": "engine.Animator", "fields": {"clips": [
                     {"name": "in", "playOnEnable": true, "duration": 0.5,
                      "tracks": [{"property": "Position", "from": [0, 0], "to": [300, 0]}]}]}}]
  })");
  engine().Step();
  Settle();
  SceneObject* slide = engine().Instantiate("Slide", root);
  ASSERT_NE(slide, nullptr);
  // A meter that empties a little every frame, as a client's patience does.
  box->fillMethod = FillMethod::Horizontal;
  // Takes 0.02 off per frame, so a full meter lasts about 50 frames and is still at about 0.6
  // after the 20 checked below. The routine ends by returning false once the meter is empty.
  box->StartRoutine([this] {
    box->SetFillAmount(box->fillAmount() - 0.02f);
    return box->fillAmount() > 0;
  });
  // Below the slide's start at 0, so the first frame passes even if the slide has not moved yet.
  float lastX = -1;
  for (int frame = 0; frame < 20; ++frame) {
    const uint64_t before = Passes();
    engine().Step();
    // One pass for both movers together: no frame skipped, and none laid out twice.
    EXPECT_EQ(Passes(), before + 1) << "frame " << frame;
    EXPECT_EQ(uitest::UI().VisibleRectOf(slide).x, slide->localPosition.x) << "frame " << frame;
    EXPECT_GT(slide->localPosition.x, lastX) << "frame " << frame;
    lastX = slide->localPosition.x;
    EXPECT_NEAR(Shown(box).clip.width, 200 * box->fillAmount(), 1e-3) << "frame " << frame;
  }
  // Both come to rest, and so does the UI, where they ended.
  engine().RunFor(1.0);
  Settle();
  // The end of the track is kept once the clip is over.
  EXPECT_EQ(uitest::UI().VisibleRectOf(slide).x, 300);
  EXPECT_EQ(Drawn(box), nullptr) << "an empty meter draws nothing";
}

}  // namespace
