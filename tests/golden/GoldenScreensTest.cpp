// Golden screenshots: the real game, its main scene and shipped assets,
// driven at a fixed seed by the automation scripts in tests/golden/scripts
// to each screen, drawn by the software renderer and compared, shrunk, with
// the references in tests/golden/reference. scripts/refresh-goldens
// rewrites the references (see tests/golden/README.md).

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "engine/app/AutomationScript.h"
#include "engine/render/DrawList.h"
#include "engine/render/FrameOutput.h"
#include "engine/render/SoftwareRenderer.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScreenQuery.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIModule.h"
#include "korvane/core/Toolbox.h"
#include "game/ui/PopupUIPanel.h"
#include "game/ui/ToastUIPanel.h"
#include "korvane/presentation/SettingsManager.h"
#include "korvane/presentation/UIManager.h"
#include "tests/golden/Contrast.h"
#include "tests/golden/GoldenImage.h"
#include "tests/support/ShippedGameFixture.h"

namespace fs = std::filesystem;

namespace {

// The seed every golden game is played with; the scripts are written for it.
constexpr uint64_t kGoldenSeed = 7;
// 720x1280 shrunk to 180x320: small references, and still enough to show a
// moved button, a lost label or a changed colour.
constexpr int kShrink = 4;
// The screenshot's size, as --screenshot writes it.
constexpr int kWidth = 720, kHeight = 1280;

const golden::GoldenImage::Tolerance kTolerance{8, 0.005};

// The smallest text in sight, in reference px.
constexpr float kSmallestText = 28;

// What a check samples: the pixels of a picture inside a rectangle.
std::vector<golden::Rgb> PixelsIn(const golden::GoldenImage& image, const engine::Rect& r) {
  std::vector<golden::Rgb> out;
  const int x0 = std::max(0, int(std::ceil(r.x))), y0 = std::max(0, int(std::ceil(r.y)));
  const int x1 = std::min(image.width(), int(std::floor(r.xMax()))),
            y1 = std::min(image.height(), int(std::floor(r.yMax())));
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const uint8_t* p = image.Pixel(x, y);
      out.push_back({double(p[0]), double(p[1]), double(p[2])});
    }
  return out;
}

// The pixel of middle luminance: what most of an area shows, unmoved by a
// stray edge or a corner's curve.
golden::Rgb Typical(std::vector<golden::Rgb> pixels) {
  if (pixels.empty()) return {};
  auto middle = pixels.begin() + std::ptrdiff_t(pixels.size() / 2);
  std::nth_element(pixels.begin(), middle, pixels.end(),
                   [](const golden::Rgb& a, const golden::Rgb& b) { return golden::Luminance(a) < golden::Luminance(b); });
  return *middle;
}

std::string Hex(const golden::Rgb& c) {
  return fmt::format("#{:02X}{:02X}{:02X}", int(std::lround(c.r)), int(std::lround(c.g)), int(std::lround(c.b)));
}

std::string GoldenDir() { return MM_GOLDEN_DIR; }
std::string OutputDir() { return MM_GOLDEN_OUT; }

bool Refreshing() {
  const char* v = std::getenv("MM_GOLDEN_REFRESH");
  return v && *v && std::string(v) != "0";
}

// The seed a script asks for with a "# seed N" line; 0 when it asks for none.
uint64_t ScriptSeed(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("# seed ", 0) == 0) return std::strtoull(line.c_str() + 7, nullptr, 10);
  return 0;
}

class GoldenScreens : public testsupport::ShippedGameTest, public ::testing::WithParamInterface<const char*> {
 protected:
  engine::EngineOptions Options() override {
    engine::EngineOptions o = ShippedGameTest::Options();
    // A script whose screen needs another deal says so on a line of its own,
    // "# seed N", and is played from that seed, as --seed N would.
    const uint64_t asked = ScriptSeed(GoldenDir() + "/scripts/" + GetParam() + ".script");
    o.seed = asked ? asked : kGoldenSeed;
    return o;
  }

  // Plays the screen's script from the title and draws the last frame.
  void Render(const std::string& screen, golden::GoldenImage* out) {
    engine::AutomationScript script;
    std::string problem;
    const std::string scriptPath = GoldenDir() + "/scripts/" + screen + ".script";
    ASSERT_TRUE(script.Load(scriptPath, &problem)) << problem;
    ASSERT_NO_FATAL_FAILURE(LoadMainScene());
    // Every golden run is a fresh profile, whose first game shows tips: the
    // office shows the first, the settings their switch on, and the other
    // screens are taken without tips.
    if (screen != "office" && screen != "settings")
      Korvane::Toolbox::Instance()->GetManager<Korvane::SettingsManager>()->SetShowTips(false);
    ASSERT_TRUE(script.Run(engine(), [](std::string_view) {}, &problem)) << problem;
    const engine::DrawList* frame = engine::FrameOutput::Latest();
    ASSERT_NE(frame, nullptr) << screen << ": nothing was drawn";
    *out = golden::GoldenImage(kWidth, kHeight, engine::SoftwareRenderer::Render(*frame, kWidth, kHeight));
  }

  // The screen, shrunk, against its reference; refreshing writes the
  // reference instead. A missing one fails: a golden that is not there can
  // never catch anything.
  void CompareWithReference(const std::string& screen, const golden::GoldenImage& full) {
    const golden::GoldenImage actual = full.Downscaled(kShrink);
    const std::string reference = GoldenDir() + "/reference/" + screen + ".png";
    std::string problem;

    if (Refreshing()) {
      std::error_code ec;
      fs::create_directories(fs::path(reference).parent_path(), ec);
      ASSERT_TRUE(actual.Write(reference, &problem)) << problem;
      std::printf("wrote %s\n", reference.c_str());
      return;
    }
    if (!fs::exists(reference)) {
      ADD_FAILURE() << "the " << screen << " screen has no reference picture " << reference
                    << "; make it with scripts/refresh-goldens and commit it";
      return;
    }

    golden::GoldenImage expected;
    ASSERT_TRUE(golden::GoldenImage::Read(reference, &expected, &problem)) << problem;
    const auto difference = golden::GoldenImage::Compare(expected, actual, kTolerance);
    const std::string base = OutputDir() + "/" + screen;
    std::error_code ec;
    if (difference.Within(kTolerance)) {
      // What an earlier failure left would only mislead.
      for (const char* kind : {".actual.png", ".full.png", ".diff.png"}) fs::remove(base + kind, ec);
      return;
    }

    fs::create_directories(OutputDir(), ec);
    bool written = actual.Write(base + ".actual.png", &problem) && full.Write(base + ".full.png", &problem) &&
                   golden::GoldenImage::DiffImage(expected, actual, kTolerance).Write(base + ".diff.png", &problem);
    std::string what =
        difference.sizeMismatch
            ? fmt::format("the reference is {}x{}, the screen shrinks to {}x{}", expected.width(), expected.height(),
                          actual.width(), actual.height())
            : fmt::format("{} of {} pixels ({:.2f}%) differ by more than {} in a channel (largest {}); at most "
                          "{:.2f}% may",
                          difference.beyond, difference.pixels, 100.0 * difference.Share(), kTolerance.channel,
                          difference.largest, 100.0 * kTolerance.share);
    ADD_FAILURE() << "the " << screen << " screen no longer matches " << reference << ": " << what << "\n"
                  << (written ? fmt::format("  actual: {0}.actual.png (full size: {0}.full.png)\n  diff:   {0}.diff.png "
                                            "(red: beyond the tolerance)\n",
                                            base)
                              : "  (could not write the actual picture: " + problem + ")\n")
                  << "  if the change is intended, run scripts/refresh-goldens and commit the new reference";
  }

  // Every label on the screen keeps its text inside its own rectangle: a
  // wrapped text needs no more lines than its box holds, an unwrapped one
  // no more width. The last line's leading (the space under the letters
  // that line spacing adds) may hang below the box.
  void CheckTextsInTheirBoxes(const std::string& screen) {
    int checked = 0;
    for (const engine::DrawnElement& e : engine::FrameOutput::Latest()->elements) {
      if (e.kind != engine::DrawnElement::Kind::Text || e.visibleRect().empty() || e.text.empty()) continue;
      auto* object = dynamic_cast<engine::SceneObject*>(engine::Object::FindLive(e.objectId));
      ASSERT_NE(object, nullptr);
      engine::Text* text = object->GetComponent<engine::Text>();
      ASSERT_NE(text, nullptr);
      ++checked;
      const float leading = (text->lineSpacing - 1) * text->fontSize;
      const float height = text->preferredHeight(e.rect.width);
      EXPECT_LE(height, e.rect.height + leading + 1)
          << screen << ": " << object->GetPath() << " needs " << height << " px of height for \"" << e.text
          << "\", its box has " << e.rect.height;
      if (!text->wrap) {
        EXPECT_LE(text->preferredWidth(), e.rect.width + 1)
            << screen << ": " << object->GetPath() << " needs " << text->preferredWidth() << " px of width for \""
            << e.text << "\", its box has " << e.rect.width;
      }
    }
    EXPECT_GT(checked, 0) << screen << " shows no text";
  }

  // Where a text's letters are drawn: its glyph quads' extent, clipped as
  // drawn. Empty for a text with nothing in sight.
  static engine::Rect InkOf(const engine::DrawList& frame, const engine::DrawnElement& e) {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (uint32_t v = e.firstVertex; v < e.firstVertex + e.vertexCount; ++v) {
      x0 = std::min(x0, frame.vertices[v].x), y0 = std::min(y0, frame.vertices[v].y);
      x1 = std::max(x1, frame.vertices[v].x), y1 = std::max(y1, frame.vertices[v].y);
    }
    if (x1 < x0) return {};
    return engine::Rect(x0, y0, x1 - x0, y1 - y0).Intersect(e.clip);
  }

  // Nothing a player reads is drawn over another text, and a control's
  // texts stay on it (a card whose details outgrow it would spill them over
  // what follows). Texts behind the screen in front may lie under others.
  void CheckNothingOverlaps(const std::string& screen) {
    const engine::DrawList& frame = engine::UIModule::Current().frame();
    // A glyph's quad has a pixel or two of room around the letter.
    constexpr float kSlack = 3;
    struct Seen {
      engine::Rect ink;
      engine::SceneObject* object;
      std::string text;
    };
    std::vector<Seen> seen;
    for (size_t i = 0; i < frame.elements.size(); ++i) {
      const engine::DrawnElement& e = frame.elements[i];
      if (e.kind != engine::DrawnElement::Kind::Text || e.text.empty()) continue;
      const engine::Rect ink = InkOf(frame, e);
      if (ink.empty()) continue;
      auto* object = dynamic_cast<engine::SceneObject*>(engine::Object::FindLive(e.objectId));
      if (!object) continue;
      // A dimmed card's shade covers its texts; they still keep to the card.
      if (!engine::ScreenQuery::Covered(i)) seen.push_back({ink, object, e.text});
      for (engine::SceneObject* up = object; up; up = up->parent()) {
        if (!up->GetComponent<engine::Button>()) continue;
        const engine::Rect card = engine::UIModule::Current().VisibleRectOf(up);
        const bool inside = ink.x >= card.x - kSlack && ink.y >= card.y - kSlack && ink.xMax() <= card.xMax() + kSlack &&
                            ink.yMax() <= card.yMax() + kSlack;
        EXPECT_TRUE(inside || card.empty()) << screen << ": \"" << e.text << "\" (" << object->GetPath()
                                            << ") spills out of " << up->GetPath();
        break;
      }
    }
    for (size_t a = 0; a < seen.size(); ++a)
      for (size_t b = a + 1; b < seen.size(); ++b) {
        const engine::Rect both = seen[a].ink.Intersect(seen[b].ink);
        EXPECT_FALSE(both.width > kSlack && both.height > kSlack)
            << screen << ": \"" << seen[a].text << "\" (" << seen[a].object->GetPath() << ") and \"" << seen[b].text
            << "\" (" << seen[b].object->GetPath() << ") are drawn over each other";
      }
  }

  // WCAG AA on the screen as drawn. Each glyph of a text in sight (not
  // behind the screen in front) is measured where it differs most from the
  // frame drawn without texts, so a dimming drawn over it counts; a text's
  // figure is the middle of its glyphs' in each of its colours (a "?" in
  // its own), so the thin edge of a comma does not decide it. Every
  // control a finger can reach needs its edge (just inside its rectangle)
  // or its fill to stand 3:1 from what surrounds it (just outside).
  void CheckContrast(const std::string& screen, const golden::GoldenImage& drawn) {
    const engine::DrawList& frame = engine::UIModule::Current().frame();
    engine::DrawList behind = frame;
    for (const engine::DrawnElement& e : frame.elements)
      for (uint32_t v = e.firstVertex; v < e.firstVertex + e.vertexCount; ++v) behind.vertices[v].color &= 0x00FFFFFF;
    const golden::GoldenImage under(kWidth, kHeight, engine::SoftwareRenderer::Render(behind, kWidth, kHeight));

    for (size_t i = 0; i < frame.elements.size(); ++i) {
      const engine::DrawnElement& e = frame.elements[i];
      if (e.kind != engine::DrawnElement::Kind::Text || e.vertexCount == 0 || e.visibleRect().empty()) continue;
      if (engine::ScreenQuery::Covered(i)) continue;
      auto* object = dynamic_cast<engine::SceneObject*>(engine::Object::FindLive(e.objectId));
      engine::Text* text = object ? object->GetComponent<engine::Text>() : nullptr;
      if (!text) continue;
      // 14 CSS px on a 360-px-wide phone, the least a player should have to read.
      EXPECT_GE(text->fontSize, kSmallestText) << screen << ": " << object->GetPath() << " \"" << e.text << "\" is "
                                               << text->fontSize << " px; no text is smaller than " << kSmallestText;
      struct Measured {
        double ratio;
        golden::Rgb ink, ground;
      };
      std::map<uint32_t, std::vector<Measured>> byColour;
      for (uint32_t v = e.firstVertex; v + 3 < e.firstVertex + e.vertexCount; v += 4) {
        const engine::DrawVertex& a = frame.vertices[v];
        const engine::DrawVertex& c = frame.vertices[v + 2];
        const engine::Rect glyph = engine::Rect(a.x, a.y, c.x - a.x, c.y - a.y).Intersect(e.clip);
        const std::vector<golden::Rgb> seen = PixelsIn(drawn, glyph), ground = PixelsIn(under, glyph);
        double farthest = -1;
        Measured m{};
        for (size_t p = 0; p < seen.size(); ++p) {
          const double d = std::abs(seen[p].r - ground[p].r) + std::abs(seen[p].g - ground[p].g) +
                           std::abs(seen[p].b - ground[p].b);
          if (d > farthest) farthest = d, m = {golden::ContrastRatio(seen[p], ground[p]), seen[p], ground[p]};
        }
        if (farthest > 0) byColour[a.color].push_back(m);
      }
      const double needed = golden::RequiredTextContrast(text->fontSize);
      for (auto& [colour, glyphs] : byColour) {
        auto middle = glyphs.begin() + std::ptrdiff_t(glyphs.size() / 2);
        std::nth_element(glyphs.begin(), middle, glyphs.end(),
                         [](const Measured& x, const Measured& y) { return x.ratio < y.ratio; });
        EXPECT_GE(middle->ratio, needed)
            << screen << ": " << object->GetPath() << " \"" << e.text << "\" (" << text->fontSize << " px) is "
            << fmt::format("{:.2f}", middle->ratio) << ":1, " << Hex(middle->ink) << " on " << Hex(middle->ground)
            << "; it needs " << needed << ":1";
      }
    }

    for (engine::Button* button : engine::ScreenQuery::ReachableButtons()) {
      const engine::Rect r = engine::UIModule::Current().VisibleRectOf(button->sceneObject());
      if (r.width < 24 || r.height < 24) continue;
      // A touch area drawn fully transparent over a picture (the office's
      // phone and laptop) is shown by the picture and its label.
      const int id = button->sceneObject()->GetInstanceID();
      const bool touchArea = std::any_of(frame.elements.begin(), frame.elements.end(), [id](const engine::DrawnElement& e) {
        return e.objectId == id && e.kind == engine::DrawnElement::Kind::Image && e.color.a <= 0;
      });
      if (touchArea) continue;
      // The middle half of the left, right and top sides (the shadow falls
      // below), a strip a few pixels wide on each side of the edge. A side
      // cut by a scrolled list's clip is no edge of the control, and is left
      // out.
      const auto* transform = button->sceneObject()->GetComponent<engine::RectTransform>();
      const engine::Rect whole = transform ? transform->worldRect() : r;
      const bool topIsEdge = r.y <= whole.y + 1;
      auto strips = [&](float from, float to) {
        std::vector<golden::Rgb> all;
        const float qx = r.width / 4, qy = r.height / 4;
        std::vector<engine::Rect> sides = {engine::Rect(r.x - to, r.y + qy, to - from, 2 * qy),
                                           engine::Rect(r.xMax() + from, r.y + qy, to - from, 2 * qy)};
        if (topIsEdge) sides.push_back(engine::Rect(r.x + qx, r.y - to, 2 * qx, to - from));
        for (const engine::Rect& s : sides) {
          auto px = PixelsIn(under, s);
          all.insert(all.end(), px.begin(), px.end());
        }
        return Typical(all);
      };
      const golden::Rgb around = strips(4, 8);
      const golden::Rgb edge = strips(-3, -1);
      const golden::Rgb fill = strips(-16, -12);
      const double ratio = std::max(golden::ContrastRatio(edge, around), golden::ContrastRatio(fill, around));
      EXPECT_GE(ratio, golden::kControlContrast)
          << screen << ": the control " << button->sceneObject()->GetPath() << " stands "
          << fmt::format("{:.2f}", ratio) << ":1 from what is around it (edge " << Hex(edge) << ", fill " << Hex(fill)
          << ", around " << Hex(around) << "); it needs " << golden::kControlContrast << ":1";
    }
  }

  // A note may come up on any screen (an achievement, a file that could
  // not be saved): one queued here waits while the popup card is open and
  // otherwise comes up where it meets no control in reach. Run after the
  // picture is taken, as it changes the screen.
  void CheckToastKeepsClear(const std::string& screen) {
    auto* panels = Korvane::Toolbox::Instance()->GetManager<Korvane::UIManager>();
    ToastUIPanel* toast = panels->GetPanel<ToastUIPanel>();
    const PopupUIPanel* popup = panels->GetPanel<PopupUIPanel>();
    ASSERT_TRUE(toast && popup);
    toast->ShowNote("Achievement reached", "A note to place");
    engine().RunFor(0.5);  // past its entrance
    const engine::UIModule& ui = engine::UIModule::Current();
    if (popup->sceneObject()->activeInHierarchy()) {
      EXPECT_FALSE(toast->showing()) << screen << ": the note came up over the open card";
      return;
    }
    ASSERT_TRUE(toast->showing()) << screen << ": the note found no room";
    // The note with its shadow.
    engine::Rect note = ui.VisibleRectOf(toast->toast.get());
    for (const engine::RectTransform* part : toast->toast->GetComponentsInChildren<engine::RectTransform>()) {
      const engine::Rect r = ui.VisibleRectOf(part->sceneObject());
      note = engine::Rect::FromMinMax({std::min(note.x, r.x), std::min(note.y, r.y)},
                                      {std::max(note.xMax(), r.xMax()), std::max(note.yMax(), r.yMax())});
    }
    std::vector<engine::SceneObject*> controls;
    for (engine::Button* b : engine::ScreenQuery::ReachableButtons()) controls.push_back(b->sceneObject());
    for (engine::Slider* s : engine::ScreenQuery::ReachableSliders()) controls.push_back(s->sceneObject());
    EXPECT_FALSE(controls.empty()) << screen;
    for (engine::SceneObject* control : controls)
      EXPECT_FALSE(note.Overlaps(ui.VisibleRectOf(control)))
          << screen << ": the note covers " << control->GetPath();
  }
};

// Every control a finger can reach is at least 88x88 reference px (44x44
// CSS px on a 360-px-wide phone), where it is drawn whole: a list's item
// cut by the list's edge is measured as it is laid out.
void CheckControlsAreLargeEnough(const std::string& screen) {
  constexpr float kSmallestControl = 88;
  std::vector<engine::SceneObject*> controls;
  for (engine::Button* button : engine::ScreenQuery::ReachableButtons()) controls.push_back(button->sceneObject());
  for (engine::Slider* slider : engine::ScreenQuery::ReachableSliders()) controls.push_back(slider->sceneObject());
  for (engine::SceneObject* control : controls) {
    const engine::Rect r = control->GetComponent<engine::RectTransform>()->worldRect();
    EXPECT_TRUE(r.width >= kSmallestControl - 0.5f && r.height >= kSmallestControl - 0.5f)
        << screen << ": the control " << control->GetPath() << " is " << r.width << "x" << r.height
        << "; a finger needs " << kSmallestControl << "x" << kSmallestControl;
  }
}

// Each screen is played once, and every check looks at that one frame.
TEST_P(GoldenScreens, MatchesItsReferenceAndKeepsItsTextsInTheirBoxes) {
  const std::string screen = GetParam();
  golden::GoldenImage full;
  ASSERT_NO_FATAL_FAILURE(Render(screen, &full));
  CheckTextsInTheirBoxes(screen);
  CheckNothingOverlaps(screen);
  CheckControlsAreLargeEnough(screen);
  CheckContrast(screen, full);
  CompareWithReference(screen, full);
  CheckToastKeepsClear(screen);
}

// title: the first screen; office: after the welcome card is closed, with
// the first game's tip at the phone;
// contacts: the phone's contact list; lastday: the same on the starting
// clients' last day, beside clients with days left; laptop: the client
// list; profile: a client's card opened from it; partners: the partner list
// scrolled to the dimmed, marked partner; confirm: the confirmation of a pair who cannot work; known: the
// confirmation of a pair with a known hit (seed 8); result:
// the card after a successful match; failed: a failed match with its
// reason; leaving: the page of clients who walked out; end: a game that ran
// out of reputation; lasted: a game that lasted its thirty days; records:
// the Records panel of a fresh player; pause: the pause menu over the
// office; settings: the settings over the title; howtoplay: How to play,
// opened from the title.
INSTANTIATE_TEST_SUITE_P(Screens, GoldenScreens,
                         ::testing::Values("title", "office", "contacts", "lastday", "laptop", "profile", "partners",
                                           "confirm", "known", "result", "failed", "leaving", "end", "lasted",
                                           "records", "pause", "settings", "howtoplay"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

// Every state a screen tells by colour (a client's last day, a partner not
// their type, a match's success or failure) is told by a shape or words as
// well: seen without green or without red (a simulated deuteranopia and
// protanopia over the drawn frame), the place that tells it still differs
// from the same place in the other state. Two pixels differ when, both seen
// so, they stand kApart from each other (in CIE L*a*b*): the palette's
// success green and failure red come to about 22 then, ink on the card's
// surface stays over 80. A place differs when kShare of its pixels do, so
// a changed digit alone is not enough to tell a state.
constexpr double kApart = 40;
constexpr double kShare = 0.03;

struct ToldApart {
  const char* state;                // named on a failure
  const char* screen;               // the golden script that shows the first state, or what stands for it
  const char* play;                 // commands to the first state in place of that script; nullptr: the script
  std::vector<std::string> first;   // where it is told: these objects' rectangles, joined
  const char* then;                 // commands from there to the other state; nullptr: the same frame
  std::vector<std::string> second;  // where the other state is told
};

void PrintTo(const ToldApart& t, std::ostream* os) { *os << t.state; }

class ColourBlindStates : public testsupport::ShippedGameTest, public ::testing::WithParamInterface<ToldApart> {
 protected:
  engine::EngineOptions Options() override {
    engine::EngineOptions o = ShippedGameTest::Options();
    o.seed = kGoldenSeed;
    return o;
  }

  struct Place {
    engine::Rect rect;
    golden::GoldenImage frame;
  };

  // The frame as drawn now and the joined rectangle of the objects, as shown.
  Place Capture(const std::vector<std::string>& paths) {
    const engine::DrawList* frame = engine::FrameOutput::Latest();
    Place place{{}, {}};
    if (!frame) {
      ADD_FAILURE() << GetParam().state << ": nothing was drawn";
      return place;
    }
    place.frame = golden::GoldenImage(kWidth, kHeight, engine::SoftwareRenderer::Render(*frame, kWidth, kHeight));
    bool any = false;
    for (const std::string& path : paths) {
      engine::SceneObject* object = engine::AutomationScript::FindPath(path);
      const engine::Rect r = object ? engine::UIModule::Current().VisibleRectOf(object) : engine::Rect();
      if (r.empty()) {
        ADD_FAILURE() << GetParam().state << ": " << path << " is not in sight";
        continue;
      }
      place.rect = any ? engine::Rect::FromMinMax({std::min(place.rect.x, r.x), std::min(place.rect.y, r.y)},
                                                  {std::max(place.rect.xMax(), r.xMax()), std::max(place.rect.yMax(), r.yMax())})
                       : r;
      any = true;
    }
    return place;
  }

  void Play(engine::AutomationScript& script) {
    std::string problem;
    ASSERT_TRUE(script.Run(engine(), [](std::string_view) {}, &problem)) << problem;
  }
};

TEST_P(ColourBlindStates, AreToldApartWithoutRedOrGreen) {
  const ToldApart& told = GetParam();
  engine::AutomationScript script;
  std::string problem;
  ASSERT_TRUE(told.play ? script.Parse(told.play, told.screen, &problem)
                        : script.Load(GoldenDir() + "/scripts/" + told.screen + ".script", &problem))
      << problem;
  ASSERT_NO_FATAL_FAILURE(LoadMainScene());
  Korvane::Toolbox::Instance()->GetManager<Korvane::SettingsManager>()->SetShowTips(false);
  ASSERT_NO_FATAL_FAILURE(Play(script));
  const Place first = Capture(told.first);
  if (told.then) {
    engine::AutomationScript more;
    ASSERT_TRUE(more.Parse(told.then, std::string(told.state) + " (the other state)", &problem)) << problem;
    ASSERT_NO_FATAL_FAILURE(Play(more));
  }
  const Place second = Capture(told.second);
  if (HasFailure()) return;

  // The larger of the two places, from each one's top left: a state that
  // takes a line more (a mark of its own) differs over that line as well.
  const engine::Rect a = first.rect, b = second.rect;
  const int width = int(std::max(a.width, b.width)), height = int(std::max(a.height, b.height));
  for (golden::ColourVision vision : {golden::ColourVision::Deuteranopia, golden::ColourVision::Protanopia}) {
    int apart = 0, pixels = 0;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const int ax = int(a.x) + x, ay = int(a.y) + y, bx = int(b.x) + x, by = int(b.y) + y;
        if (ax < 0 || ay < 0 || bx < 0 || by < 0 || ax >= kWidth || bx >= kWidth || ay >= kHeight || by >= kHeight)
          continue;
        auto rgb = [](const uint8_t* p) { return golden::Rgb{double(p[0]), double(p[1]), double(p[2])}; };
        const golden::Rgb pa = golden::Simulate(vision, rgb(first.frame.Pixel(ax, ay)));
        const golden::Rgb pb = golden::Simulate(vision, rgb(second.frame.Pixel(bx, by)));
        ++pixels;
        if (golden::DeltaE(pa, pb) >= kApart) ++apart;
      }
    const double share = pixels ? double(apart) / pixels : 0;
    EXPECT_GE(share, kShare) << told.screen << ": " << told.state << " is told by colour or shade alone under "
                             << golden::NameOf(vision) << ": "
                             << fmt::format("{:.1f}% of the {}x{} px that tell it differ (ΔE {} or more); ", 100 * share,
                                            width, height, kApart)
                             << "it needs " << 100 * kShare << "%, a shape or words of its own";
  }
}

const std::string kContact = "UIRoot/PhoneUIPanel/shell/screen/phoneInterview/contacts/content/PhoneContactItem";
const std::string kPartner = "UIRoot/LaptopUIPanel/laptop/screen/clientSelect/partners/content/ClientItem";
const std::string kCard = "UIRoot/PopupUIPanel/card/surface/body/content/";
const char* const kVincentNotTheirType =
    "click Start\nwait 1\nclick OK\nwait 1\nclick Laptop\nwait 1\n"
    "click Henrik Campbell\nwait 1\nclick Arrange match\nwait 1\n"
    "drag 360 1000 360 700 1.5\nwait 1.5\nexpect Not their type\n";
const char* const kThenVincentOfferedToThabo =
    "key Escape\nwait 1\nkey Escape\nwait 1\n"
    "click Thabo Kelly\nwait 1\nclick Arrange match\nwait 1\nexpect Choose a partner\n";
// Seed 7's failed match, then the successful one the result screen shows.
const char* const kThenAGoodMatch =
    "click OK\nwait 1\n"
    "click @UIRoot/LaptopUIPanel/laptop/screen/clientList/cards/content/ClientItem[1]/clientItemButton\nwait 1\n"
    "click Arrange match\nwait 1\n"
    "click @UIRoot/LaptopUIPanel/laptop/screen/clientSelect/partners/content/ClientItem[0]/clientItemButton\nwait 1\n"
    "click confirmMatchButton\nwait 1.5\n"
    "expect Match made\n";

INSTANTIATE_TEST_SUITE_P(
    States, ColourBlindStates,
    ::testing::Values(
        // Henrik on his last day, Giovanni with two days left.
        ToldApart{"a client's last day", "lastday", nullptr, {kContact + "[3]/clientItemButton/status"}, nullptr,
                  {kContact + "[4]/clientItemButton/status"}},
        // Vincent, not the type of Henrik (who likes women), then plain among
        // the partners offered to Thabo (who likes men).
        ToldApart{"a partner not their type", "partners", kVincentNotTheirType, {kPartner + "[2]/clientItemButton"},
                  kThenVincentOfferedToThabo, {kPartner + "[1]/clientItemButton"}},
        ToldApart{"a match's failure beside its band", "failed", nullptr, {kCard + "verdictText"}, kThenAGoodMatch,
                  {kCard + "verdictText"}},
        ToldApart{"a match's failure between the pair", "failed", nullptr, {kCard + "portraits/failMark"},
                  kThenAGoodMatch, {kCard + "portraits/matchMark"}}),
    [](const ::testing::TestParamInfo<ToldApart>& info) {
      std::string name;
      for (char c : std::string(info.param.state))
        if (std::isalnum(static_cast<unsigned char>(c))) name += c;
      return name;
    });

}  // namespace
