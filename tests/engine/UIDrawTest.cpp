#include <cmath>
#include <string>
#include <vector>

#include "engine/assets/Image.h"
#include "engine/render/SoftwareRenderer.h"
#include "engine/render/TextLayout.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIModule.h"
#include "engine/ui/RectMask.h"
#include "tests/engine/UITestSupport.h"
#include "tests/support/EngineFixture.h"

using namespace engine;
using uitest::MakeImage;
using uitest::MakeRect;

namespace {

class UIDrawTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    root = world().CreateObject("Canvas");
  }
  // The pixel at a reference point of the last frame, rendered 1:1.
  std::vector<uint8_t> Render() {
    engine().Step();
    return SoftwareRenderer::Render(uitest::Frame(), 720, 1280, Color::Black());
  }
  static const uint8_t* At(const std::vector<uint8_t>& px, int x, int y) { return &px[(size_t(y) * 720 + size_t(x)) * 4]; }
  static bool Red(const uint8_t* p) { return p[0] > 250 && p[1] < 5 && p[2] < 5; }
  static bool Black(const uint8_t* p) { return p[0] < 5 && p[1] < 5 && p[2] < 5; }
  SceneObject* root = nullptr;
};

TEST_F(UIDrawTest, PanelsDrawInLayerOrderThenSiblingOrder) {
  SceneObject* popup = MakeRect("Popup", root, {0, 0, 720, 1280});
  popup->layer = 5;
  uitest::AddLabel(MakeRect("Card", popup, {0, 0, 100, 100}), "popup");
  SceneObject* office = MakeRect("Office", root, {0, 0, 720, 1280});
  uitest::AddLabel(MakeRect("Desk", office, {0, 0, 100, 100}), "desk");
  uitest::AddLabel(MakeRect("Lamp", office, {0, 0, 100, 100}), "lamp");
  SceneObject* hud = MakeRect("Hud", root, {0, 0, 720, 1280});
  uitest::AddLabel(MakeRect("Day", hud, {0, 0, 100, 100}), "day");
  engine().Step();
  EXPECT_EQ(uitest::VisibleTexts(), "desk|lamp|day|popup");
  hud->layer = 9;
  office->GetChild(1)->SetAsFirstSibling();
  engine().Step();
  EXPECT_EQ(uitest::VisibleTexts(), "lamp|desk|popup|day");
}

TEST_F(UIDrawTest, TextBreaksAsWrittenWrapsAtSpacesAndTabsToStops) {
  FontAtlas& fonts = uitest::UI().fonts();
  TextLayoutSettings s;
  s.fontSize = 20;
  s.lineSpacing = 1.0f;
  TextLayoutResult r;
  const float space = fonts.Advance(FontStyle::Regular, 20, ' ');
  const float wordA = fonts.Advance(FontStyle::Regular, 20, 'a');

  LayoutText(fonts, "one\ntwo\n\nfour", s, {0, 0}, false, r);
  EXPECT_EQ(r.lineCount, 4);  // the empty line is kept
  EXPECT_EQ(r.height, 80);

  // Wrapping: "aaaa aaaa aaaa" in a box a little wider than two words.
  float two = 8 * wordA + space;
  LayoutText(fonts, "aaaa aaaa aaaa", s, {two + 1, 0}, false, r);
  EXPECT_EQ(r.lineCount, 2);
  EXPECT_NEAR(r.width, two, 0.5f);
  // A word wider than the box breaks between characters.
  LayoutText(fonts, "aaaaaaaaaa", s, {wordA * 4 + 0.5f, 0}, false, r);
  EXPECT_EQ(r.lineCount, 3);
  s.wrap = false;
  LayoutText(fonts, "aaaa aaaa aaaa", s, {two + 1, 0}, false, r);
  EXPECT_EQ(r.lineCount, 1);

  // A tab moves to the next stop (every 8 spaces unless set), counted from the line's start.
  s.tabWidth = 100;
  LayoutText(fonts, "a\tb", s, {0, 0}, false, r);
  EXPECT_NEAR(r.width, 100 + fonts.Advance(FontStyle::Regular, 20, 'b'), 0.01f);
  LayoutText(fonts, "\t\t", s, {0, 0}, false, r);
  EXPECT_NEAR(r.width, 200, 0.01f);
  s.tabWidth = 0;
  LayoutText(fonts, "\t", s, {0, 0}, false, r);
  EXPECT_NEAR(r.width, 8 * space, 0.01f);
}

TEST_F(UIDrawTest, TextIsAlignedInsideItsRectangleAndKeptInTheDrawListAsWritten) {
  Text* label = MakeRect("Label", root, {100, 100, 400, 200})->AddComponent<Text>();
  label->text = "Name:\tAda\nAge:\t27";
  label->fontSize = 30;
  label->alignment = TextAnchor::LowerRight;
  engine().Step();
  const DrawnElement* e = uitest::Frame().FindText("Name:\tAda\nAge:\t27");
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->rect, Rect(100, 100, 400, 200));
  // Glyph quads are the vertices after the element; all of them sit in the
  // lower right of the rectangle.
  float minX = 1e9f, minY = 1e9f, maxX = 0, maxY = 0;
  for (auto& v : uitest::Frame().vertices) {
    minX = std::min(minX, v.x);
    minY = std::min(minY, v.y);
    maxX = std::max(maxX, v.x);
    maxY = std::max(maxY, v.y);
  }
  EXPECT_GT(minY, 100 + 200 - 2 * 30 * 1.25f - 1);
  EXPECT_LE(maxY, 301);
  EXPECT_LE(maxX, 501);
  EXPECT_GT(minX, 250);
  EXPECT_EQ(label->lineCount(), 2);
}

// Shown at twice the reference size (a phone's canvas), glyphs are baked
// twice as large and drawn where they fall at the reference size: lines,
// breaks and measures stay as they are, each glyph within a pixel.
TEST_F(UIDrawTest, GlyphsAreBakedAtTheSizeTheyAreShownAndKeepTheReferenceLayout) {
  FontAtlas& fonts = UIModule::Current().fonts();
  TextLayoutSettings s;
  s.fontSize = 30;
  TextLayoutResult one, two;
  LayoutText(fonts, "Ada Lovelace, 27 years", s, {250, 0}, true, one);
  s.glyphScale = 2;
  LayoutText(fonts, "Ada Lovelace, 27 years", s, {250, 0}, true, two);
  EXPECT_EQ(two.lineCount, 2);
  EXPECT_EQ(two.lineCount, one.lineCount);
  EXPECT_EQ(two.width, one.width);
  EXPECT_EQ(two.height, one.height);
  ASSERT_EQ(two.glyphs.size(), one.glyphs.size());
  for (size_t i = 0; i < one.glyphs.size(); ++i) {
    const PlacedGlyph &a = one.glyphs[i], &b = two.glyphs[i];
    EXPECT_NEAR(b.baked.height, 2 * a.baked.height, 2) << char(a.codepoint);
    EXPECT_NEAR(b.rect.x, a.rect.x, 1) << char(a.codepoint);
    EXPECT_NEAR(b.rect.y, a.rect.y, 1) << char(a.codepoint);
    EXPECT_NEAR(b.rect.height, a.rect.height, 1) << char(a.codepoint);
  }

  // A label takes the scale from the window it is shown in.
  Text* label = MakeRect("Label", root, {100, 100, 250, 200})->AddComponent<Text>();
  label->text = "Ada";
  label->fontSize = 30;
  auto firstGlyphTexels = [&] {
    const auto& v = uitest::Frame().vertices;
    float top = 1, bottom = 0;
    for (size_t i = 0; i < 4 && i < v.size(); ++i) top = std::min(top, v[i].v), bottom = std::max(bottom, v[i].v);
    return (bottom - top) * float(fonts.texture()->height());
  };
  engine().Step();
  const float atReference = firstGlyphTexels();
  UIModule::Current().SetViewport(Viewport::Fit(1440, 2560));
  engine().Step();
  EXPECT_NEAR(firstGlyphTexels(), 2 * atReference, 2);
}

TEST_F(UIDrawTest, AFadedOutTextStillCountsAsShownButDrawsNothing) {
  // A popup that starts fading in is on screen for scripts from its first frame.
  SceneObject* card = MakeRect("Card", root, {0, 0, 400, 400});
  card->AddComponent<CanvasGroup>()->alpha = 0;
  uitest::AddLabel(card, "Day 0 Summary");
  MakeImage("Band", card, {0, 0, 10, 400}, Color(1, 0, 0, 1));
  engine().Step();
  EXPECT_EQ(uitest::VisibleTexts(), "Day 0 Summary");
  EXPECT_EQ(uitest::Frame().elements.size(), 2u);
  EXPECT_TRUE(uitest::Frame().vertices.empty());
}

TEST_F(UIDrawTest, FillAmountIsKeptInRangeAndShowsOnlyThatPart) {
  UIImage* bar = MakeImage("Bar", root, {100, 100, 400, 50}, Color(1, 0, 0, 1));
  bar->fillMethod = FillMethod::Horizontal;
  bar->SetFillAmount(1.7f);
  EXPECT_EQ(bar->fillAmount(), 1.0f);
  bar->SetFillAmount(-3);
  EXPECT_EQ(bar->fillAmount(), 0.0f);

  struct Case {
    FillMethod method;
    int origin;
    float amount;
    Vector2 lit, dark;
  };
  const Case cases[] = {
      {FillMethod::Horizontal, 0, 0.25f, {150, 125}, {250, 125}},
      {FillMethod::Horizontal, 1, 0.25f, {450, 125}, {350, 125}},
      {FillMethod::Vertical, 0, 0.5f, {300, 110}, {300, 140}},
      {FillMethod::Vertical, 1, 0.5f, {300, 140}, {300, 110}},
      // Radial from the top, clockwise: a quarter covers the upper right.
      {FillMethod::Radial360, 0, 0.25f, {350, 105}, {250, 105}},
  };
  for (const Case& c : cases) {
    bar->fillMethod = c.method;
    bar->fillOrigin = c.origin;
    bar->SetFillAmount(c.amount);
    auto px = Render();
    EXPECT_TRUE(Red(At(px, int(c.lit.x), int(c.lit.y)))) << EnumName(c.method) << " " << c.origin;
    EXPECT_TRUE(Black(At(px, int(c.dark.x), int(c.dark.y)))) << EnumName(c.method) << " " << c.origin;
  }
  bar->SetFillAmount(0);
  engine().Step();
  EXPECT_TRUE(uitest::Frame().elements.empty());
}

TEST_F(UIDrawTest, RoundedCornersGroupAlphaAndClippingInPixels) {
  UIImage* card = MakeImage("Card", root, {100, 100, 200, 200}, Color(1, 0, 0, 1));
  card->cornerRadius = 40;
  auto px = Render();
  EXPECT_TRUE(Black(At(px, 101, 101)));  // cut off
  EXPECT_TRUE(Red(At(px, 140, 140)));    // inside the curve
  EXPECT_TRUE(Red(At(px, 200, 101)));    // straight edge
  EXPECT_TRUE(Black(At(px, 298, 298)));

  // Half alpha through a group: half way to the black background.
  card->cornerRadius = 0;
  root->AddComponent<CanvasGroup>()->alpha = 0.5f;
  px = Render();
  EXPECT_NEAR(At(px, 200, 200)[0], 128, 1);

  // A mask cuts it to its own rectangle.
  root->GetComponent<CanvasGroup>()->alpha = 1;
  SceneObject* mask = MakeRect("Mask", root, {0, 0, 150, 1280});
  mask->AddComponent<RectMask>();
  card->sceneObject()->SetParent(mask);
  px = Render();
  EXPECT_TRUE(Red(At(px, 140, 200)));
  EXPECT_TRUE(Black(At(px, 160, 200)));
}

TEST_F(UIDrawTest, LayeredSpritesSitOnTheirCanvasAndPixelsMatchTheRendering) {
  // A 4x4 picture: left half green, right half blue.
  std::vector<uint8_t> rgba(4 * 4 * 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) {
      uint8_t* p = &rgba[size_t(y * 4 + x) * 4];
      p[0] = 0;
      p[1] = x < 2 ? 255 : 0;
      p[2] = x < 2 ? 0 : 255;
      p[3] = 255;
    }
  Image picture(4, 4, rgba);
  Sprite piece;
  piece.image = &picture;
  piece.x = 2;  // the blue half
  piece.width = 2;
  piece.height = 4;
  piece.offset = {2, 0};  // the right half of a 4x4 canvas
  piece.canvas = {4, 4};
  UIImage* layer = MakeImage("Layer", root, {100, 100, 200, 200});
  layer->sprite = &piece;
  auto px = Render();
  EXPECT_TRUE(Black(At(px, 150, 200)));  // the canvas' left half is empty
  const uint8_t* p = At(px, 250, 200);
  EXPECT_EQ(p[2], 255);
  EXPECT_EQ(p[1], 0);
  ASSERT_EQ(uitest::Frame().elements.size(), 1u);
  EXPECT_EQ(uitest::Frame().elements[0].rect, Rect(100, 100, 200, 200));

  // The rendering is the same every time.
  EXPECT_EQ(Render(), px);
}

TEST_F(UIDrawTest, ASteadyFrameReusesItsGeometry) {
  for (int i = 0; i < 20; ++i) uitest::AddLabel(MakeImage("Row" + std::to_string(i), root, {0, float(i) * 60, 720, 60})->sceneObject(), "row");
  engine().Step();
  engine().Step();
  auto vertices = uitest::Frame().vertices.size();
  auto commands = uitest::Frame().commands.size();
  const void* data = uitest::Frame().vertices.data();
  engine().Step();
  EXPECT_EQ(uitest::Frame().vertices.size(), vertices);
  EXPECT_EQ(uitest::Frame().vertices.data(), data);
  // Text and plain fills share the font atlas: one command for all of it.
  EXPECT_EQ(commands, 1u);
}

TEST(DrawListFingerprint, ChangesWithWhatReachesTheScreenOnly) {
  Image atlas(2, 2, std::vector<uint8_t>(16, 255));
  auto frame = [&](float x, uint32_t color) {
    DrawList list;
    list.AddQuad(&atlas, Rect{0, 0, 720, 1280}, Rect{x, 10, 100, 50}, {0, 0}, {1, 1}, color);
    return list;
  };
  DrawList a = frame(10, 0xFFFFFFFF);
  const uint64_t base = a.Fingerprint();
  EXPECT_EQ(frame(10, 0xFFFFFFFF).Fingerprint(), base);
  EXPECT_NE(frame(11, 0xFFFFFFFF).Fingerprint(), base) << "moved";
  EXPECT_NE(frame(10, 0xFF0000FF).Fingerprint(), base) << "recoloured";
  a.elements.push_back({});
  EXPECT_EQ(a.Fingerprint(), base) << "inspection records are not drawn";
  atlas.EditPixels()[0] = 0;
  EXPECT_NE(a.Fingerprint(), base) << "the texture's pixels changed";
}

}  // namespace
