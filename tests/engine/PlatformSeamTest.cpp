// What every platform shares, decided once in the engine: driven here
// through a platform that only records what it was asked to do.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Image.h"
#include "engine/audio/AudioModule.h"
#include "engine/core/Time.h"
#include "engine/platform/AudioDevice.h"
#include "engine/platform/FrameClock.h"
#include "engine/platform/InputSource.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Window.h"
#include "engine/render/DrawList.h"
#include "engine/render/SolidFill.h"
#include "engine/render/TextureCache.h"
#include "engine/render/Viewport.h"
#include "engine/ui/Button.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "tests/engine/UITestSupport.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

// The letterbox and the mapping both ways, for the shapes windows come in:
// the reference area grows taller with the window up to 9:20, and only
// beyond it, or on a window wider than 9:16, are there bars.
TEST(Viewport, FitsTheReferenceAreaToTheWindowsShapeAndMapsPointsBothWays) {
  struct Case {
    int width, height;
    float pixelsPerPoint;
    float referenceHeight, scale, x, y;
  } cases[] = {
      {720, 1280, 1, 1280, 1, 0, 0},
      {1440, 1280, 1, 1280, 1, 360, 0},          // wide: bars left and right
      {720, 1560, 1, 1560, 1, 0, 0},             // 9:19.5 fills the window
      {720, 1600, 1, 1600, 1, 0, 0},             // 9:20, the tallest layout
      {720, 2000, 1, 1600, 1, 0, 200},           // taller still: bars above and below
      {1170, 2532, 3, 1558, 1.625f, 0, 0.125f},  // a phone at 390x844 CSS px, 3 pixels each
      {405, 720, 2, 1280, 0.5625f, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
    Viewport v = Viewport::Fit(c.width, c.height, c.pixelsPerPoint, c.pixelsPerPoint);
    EXPECT_FLOAT_EQ(v.referenceHeight, c.referenceHeight);
    EXPECT_FLOAT_EQ(v.scale, c.scale);
    EXPECT_FLOAT_EQ(v.x, c.x);
    EXPECT_FLOAT_EQ(v.y, c.y);
    // The reference area's corners, to window points and back, and its
    // clip in pixels: a tap, a drawing and an automation query all see
    // the same rectangle.
    Rect whole = v.ReferenceToPoints(v.Reference());
    EXPECT_FLOAT_EQ(whole.x * c.pixelsPerPoint, c.x);
    EXPECT_FLOAT_EQ(whole.width * c.pixelsPerPoint, 720 * c.scale);
    EXPECT_NEAR(whole.height * c.pixelsPerPoint, c.referenceHeight * c.scale, 1e-3);
    Vector2 back = v.PointToReference({whole.xMax(), whole.yMax()});
    EXPECT_NEAR(back.x, 720, 1e-3);
    EXPECT_NEAR(back.y, c.referenceHeight, 1e-3);
    const PixelRect clip = v.ClipOf(v.Reference());
    EXPECT_EQ(clip.width, int(std::ceil(720 * c.scale)));
    EXPECT_LE(std::abs(clip.height - c.referenceHeight * c.scale), 1);
  }
  EXPECT_EQ(Viewport::Fit(0, 0).width, 1);  // a window of no size yet maps without dividing by zero
}

// A clip grows to every pixel it touches, so that nothing inside is cut.
TEST(Viewport, ClipsRoundOutwardsToWholePixels) {
  Viewport half = Viewport::Fit(360, 640);
  EXPECT_EQ(half.ClipOf({1, 1, 3, 3}), (PixelRect{0, 0, 2, 2}));
  EXPECT_EQ(half.ClipOf({0, 0, 720, 1280}), (PixelRect{0, 0, 360, 640}));
  EXPECT_TRUE(half.ClipOf({10, 10, 0, 5}).empty());
  Viewport wide = Viewport::Fit(1440, 1280);
  EXPECT_EQ(wide.ClipOf({0.5f, 0, 10, 10}), (PixelRect{360, 0, 11, 10}));
}

// What a window draws of a frame: commands with nothing to draw or clipped
// away are left out, and a command's triangles go in runs of one fill, so
// plain colour is drawn untextured (and, opaque, unblended).
TEST(Viewport, AWindowDrawsTheShownCommandsInRunsOfOneFill) {
  Image white(4, 4, std::vector<uint8_t>(4 * 4 * 4, 255));
  DrawList list;
  const Rect all{0, 0, 720, 1280};
  const uint32_t opaque = DrawList::PackColor({1, 1, 1, 1}), faint = DrawList::PackColor({1, 1, 1, 0.5f});
  list.AddQuad(&white, all, Rect{0, 0, 10, 10}, {0.5f, 0.5f}, {0.5f, 0.5f}, opaque);
  list.AddQuad(&white, all, Rect{0, 20, 10, 10}, {0.5f, 0.5f}, {0.5f, 0.5f}, opaque);
  list.AddQuad(&white, all, Rect{0, 40, 10, 10}, {0.5f, 0.5f}, {0.5f, 0.5f}, faint);
  list.AddQuad(&white, all, Rect{0, 60, 10, 10}, {0, 0}, {1, 1}, opaque);
  list.AddQuad(&white, Rect{0, 80, 10, 0}, Rect{0, 80, 10, 10}, {0, 0}, {1, 1}, opaque);  // clipped to nothing
  using Fill = SolidFill::Fill;
  struct Run {
    uint32_t first, count;
    Fill fill;
    bool operator==(const Run&) const = default;
  };
  SolidFill solid;
  std::vector<Run> textured, untextured;
  int shown = 0;
  ForEachShownCommand(list, Viewport::Fit(720, 1280), [&](const DrawCommand& c, const PixelRect&) {
    ++shown;
    solid.ForEachRun(list, c, true, [&](uint32_t f, uint32_t n, Fill fill) { textured.push_back({f, n, fill}); });
    solid.ForEachRun(list, c, false, [&](uint32_t f, uint32_t n, Fill fill) { untextured.push_back({f, n, fill}); });
  });
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(textured, (std::vector<Run>{{0, 12, Fill::Opaque}, {12, 6, Fill::Blended}, {18, 6, Fill::Textured}}));
  EXPECT_EQ(untextured, (std::vector<Run>{{0, 24, Fill::Blended}}));
}

struct Record {
  int presents = 0, measures = 0, rests = 0;
  std::vector<Viewport> views;
  std::vector<InputEvent> pending;
  double now = 100;
  bool audioOpen = false, audioPulling = false;
  std::vector<bool> pauses;
  int closes = 0;
  Viewport window = Viewport::Fit(1440, 1280);
};

class RecordingPlatform : public Platform, Window, FrameClock, InputSource, AudioDevice {
 public:
  explicit RecordingPlatform(Record& r) : r_(r) {}
  const char* Name() const override { return "recording"; }
  Window& window() override { return *this; }
  FrameClock& clock() override { return *this; }
  InputSource& input() override { return *this; }
  AudioDevice* audio() override { return this; }

  bool Open(const WindowSettings&, std::string*) override { return true; }
  Viewport Measure() const override {
    ++r_.measures;
    return r_.window;
  }
  void Present(const DrawList&, const Viewport& view) override {
    ++r_.presents;
    r_.views.push_back(view);
  }
  double Seconds() override { return r_.now; }
  void Rest(double) override { ++r_.rests; }
  void Poll(std::vector<InputEvent>& out) override {
    out.insert(out.end(), r_.pending.begin(), r_.pending.end());
    r_.pending.clear();
  }
  bool Open(std::shared_ptr<AudioMixer>, std::function<void()> pulling, std::string*) override {
    r_.audioOpen = true;
    pulling();
    r_.audioPulling = true;
    return true;
  }
  void Close() override {
    ++r_.closes;
    r_.audioOpen = false;
  }
  void Pause(bool paused) override { r_.pauses.push_back(paused); }

 private:
  Record& r_;
};

class PlatformSeamTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    root = world().CreateObject("Canvas");
    button = uitest::MakeButton("Go", root, {100, 100, 200, 100});
    button->onClick.AddListener([this] { ++clicks; });
    engine().SetPlatform(std::make_unique<RecordingPlatform>(r));
  }
  void Window(InputEvent::Kind kind, Vector2 at = {}) {
    InputEvent e;
    e.kind = kind;
    e.position = at;
    r.pending.push_back(e);
  }
  Record r;
  SceneObject* root = nullptr;
  Button* button = nullptr;
  int clicks = 0;
};

TEST_F(PlatformSeamTest, AFrameThatShowsNothingNewIsNotDrawnAndThePlatformRests) {
  engine().Step();
  engine().Step();
  engine().Step();
  EXPECT_EQ(r.presents, 1);
  EXPECT_EQ(r.rests, 2);
  EXPECT_TRUE(engine().lastFrameUnchanged());
  Window(InputEvent::Kind::Redraw);  // the window lost its picture
  engine().Step();
  EXPECT_EQ(r.presents, 2);
  uitest::MakeImage("New", root, {0, 600, 50, 50});  // something new on screen
  engine().Step();
  EXPECT_EQ(r.presents, 3);
  EXPECT_FALSE(engine().lastFrameUnchanged());
  EXPECT_EQ(engine().frameStats().frames(), 4u);
  EXPECT_EQ(engine().frameStats().unchanged(), 2u);
}

TEST_F(PlatformSeamTest, OutOfSightNothingIsDrawnAndSoundPausesUntilBack) {
  engine().Step();
  int suspends = 0;
  engine().onSuspend.Subscribe([&] { ++suspends; });
  Window(InputEvent::Kind::Suspend);
  engine().Step();
  uitest::MakeImage("New", root, {0, 600, 50, 50});
  engine().Step();
  EXPECT_EQ(r.presents, 1);
  EXPECT_EQ(suspends, 1);
  Window(InputEvent::Kind::Resume);
  engine().Step();
  EXPECT_EQ(r.presents, 2);
  EXPECT_EQ(r.pauses, (std::vector<bool>{true, false}));
}

TEST_F(PlatformSeamTest, PointerPositionsAreMappedThroughTheLetterboxAndResizesRemeasure) {
  // A 1440x1280 window: the reference area starts 360 pixels in.
  EXPECT_EQ(r.views.size(), 0u);
  engine().Step();
  ASSERT_EQ(r.views.size(), 1u);
  EXPECT_FLOAT_EQ(r.views[0].x, 360);
  Window(InputEvent::Kind::PointerDown, {360 + 150, 150});
  engine().Step();
  Window(InputEvent::Kind::PointerUp, {360 + 150, 150});
  engine().Step();
  EXPECT_EQ(clicks, 1);
  Window(InputEvent::Kind::PointerDown, {150, 150});  // in the bar: no button there
  engine().Step();
  Window(InputEvent::Kind::PointerUp, {150, 150});
  engine().Step();
  EXPECT_EQ(clicks, 1);

  const int measured = r.measures;
  r.window = Viewport::Fit(720, 1280);
  Window(InputEvent::Kind::Resize);
  engine().Step();
  EXPECT_EQ(r.measures, measured + 1);
  EXPECT_FLOAT_EQ(r.views.back().x, 0);
  EXPECT_FLOAT_EQ(engine().viewport().x, 0);
}

// A finger wanders a little on the glass as it taps: the slop is a length
// in window points (CSS pixels), so a phone's magnified reference area and a
// small desktop window tap as surely as a window at reference size.
TEST_F(PlatformSeamTest, APressInAScrollViewIsATapUntilItTravelsTheTouchSlopInWindowPoints) {
  SceneObject* view = uitest::MakeImage("View", root, {100, 400, 500, 400})->sceneObject();
  auto* scroll = view->AddComponent<ScrollRect>();
  scroll->inertia = false;
  SceneObject* content = world().CreateObject("Content", view);
  auto* rect = content->AddComponent<RectTransform>();
  rect->anchorMin = {0, 1};
  rect->anchorMax = {1, 1};
  rect->pivot = {0.5f, 1};
  content->AddComponent<VerticalLayoutGroup>();
  content->AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
  scroll->content = rect;
  int rowClicks = 0;
  for (int i = 0; i < 10; ++i)
    uitest::MakeButton("Row" + std::to_string(i), content, {0, 0, 0, 100})->onClick.AddListener([&] { ++rowClicks; });
  struct Case {
    const char* window;
    Viewport view;
    float travel;  // window points, straight up
    bool taps;
  };
  const Case cases[] = {
      {"a 390x844 phone at 3 pixels a point", Viewport::Fit(1170, 2532, 3, 3), 7, true},
      {"a 390x844 phone at 3 pixels a point", Viewport::Fit(1170, 2532, 3, 3), 12, false},
      {"a small desktop window", Viewport::Fit(360, 640), 7, true},
      {"a small desktop window", Viewport::Fit(360, 640), 12, false},
      {"a large desktop window", Viewport::Fit(1440, 2560), 7, true},
      {"a large desktop window", Viewport::Fit(1440, 2560), 12, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.window) + ", " + std::to_string(c.travel) + " points");
    r.window = c.view;
    Window(InputEvent::Kind::Resize);
    engine().Step();
    scroll->SetScrollPosition({0, 0});
    engine().Step();
    const Rect at = engine().viewport().ReferenceToPoints({300, 550, 0, 0});  // on a row
    const int before = rowClicks;
    Window(InputEvent::Kind::PointerDown, {at.x, at.y});
    engine().Step();
    Window(InputEvent::Kind::PointerMove, {at.x, at.y - c.travel});
    engine().Step();
    Window(InputEvent::Kind::PointerUp, {at.x, at.y - c.travel});
    engine().Step();
    EXPECT_EQ(rowClicks - before, c.taps ? 1 : 0);
    EXPECT_EQ(scroll->scrollPosition().y == 0, c.taps);
  }
}

// A card's dimming backdrop dims the bars beside the reference area too,
// and follows the window when it changes shape; the rest keeps to the
// reference area.
TEST_F(PlatformSeamTest, ABackdropThatCoversTheWindowReachesIntoTheLetterboxBars) {
  SceneObject* panel = world().CreateObject("Panel");
  panel->AddComponent<RectTransform>()->Stretch();
  UIImage* backdrop = uitest::MakeImage("Backdrop", panel, {}, Color{0, 0, 0, 0.5f});
  auto* cover = backdrop->sceneObject()->GetComponent<RectTransform>();
  cover->Stretch();
  cover->coversWindow = true;
  UIImage* plain = uitest::MakeImage("Plain", panel, {});
  plain->sceneObject()->GetComponent<RectTransform>()->Stretch();
  plain->raycastTarget = false;
  engine().Step();
  // 1440x1280: bars of 360 pixels left and right.
  EXPECT_EQ(backdrop->drawnRect(), (Rect{-360, 0, 1440, 1280}));
  EXPECT_EQ(r.views.back().ClipOf(backdrop->drawnClip()), (PixelRect{0, 0, 1440, 1280}));
  EXPECT_EQ(plain->drawnRect(), (Rect{0, 0, 720, 1280}));
  EXPECT_EQ(uitest::UI().Raycast({-300, 600}), backdrop);  // a tap in a bar lands on it
  // A 9:19.5 phone: the reference area grows to fill it, and what fills the
  // reference area grows with it.
  r.window = Viewport::Fit(720, 1560);
  Window(InputEvent::Kind::Resize);
  engine().Step();
  EXPECT_EQ(backdrop->drawnRect(), (Rect{0, 0, 720, 1560}));
  EXPECT_EQ(plain->drawnRect(), (Rect{0, 0, 720, 1560}));
  EXPECT_EQ(uitest::UI().Raycast({360, 1500}), backdrop);
  r.window = Viewport::Fit(720, 2000);  // taller than the tallest layout: bars above and below
  Window(InputEvent::Kind::Resize);
  engine().Step();
  EXPECT_EQ(backdrop->drawnRect(), (Rect{0, -200, 720, 2000}));
  EXPECT_EQ(plain->drawnRect(), (Rect{0, 0, 720, 1600}));
}

TEST_F(PlatformSeamTest, FrameTimeIsTheClocksButAStallIsClamped) {
  r.now += 0.02;
  engine().Step();
  EXPECT_NEAR(Time::deltaTime(), 0.02, 1e-6);
  r.now += 5;  // a dragged window, a debugger
  engine().Step();
  EXPECT_NEAR(Time::deltaTime(), 0.1, 1e-6);
}

TEST_F(PlatformSeamTest, SoundOpensWithTheFirstPictureAndClosesBeforeTheMixer) {
  EXPECT_FALSE(r.audioOpen);
  engine().Step();
  EXPECT_TRUE(r.audioOpen);
  EXPECT_TRUE(engine().Module<AudioModule>()->deviceDriven());
  engine().SetPlatform(nullptr);  // back to headless
  EXPECT_EQ(r.closes, 1);
  EXPECT_FALSE(engine().Module<AudioModule>()->deviceDriven());
}

// A texture is made once per picture and size, and filled again only when
// the pixels change.
TEST(TextureCache, MakesOncePerSizeAndUploadsOncePerChange) {
  struct Device : TextureCache::Device {
    std::vector<std::string> calls;
    uint64_t next = 1;
    uint64_t Make(int w, int h, const Image&) override {
      calls.push_back("make " + std::to_string(w) + "x" + std::to_string(h));
      return next++;
    }
    void Upload(uint64_t t, int, int, const std::vector<uint8_t>&) override { calls.push_back("upload " + std::to_string(t)); }
    void Free(uint64_t t) override { calls.push_back("free " + std::to_string(t)); }
  } device;
  Image picture(2, 2, std::vector<uint8_t>(16, 255));
  {
    TextureCache cache(device);
    EXPECT_EQ(cache.TextureFor(&picture), 1u);
    EXPECT_EQ(cache.TextureFor(&picture), 1u);
    picture.EditPixels()[0] = 0;  // new pixels, same size
    EXPECT_EQ(cache.TextureFor(&picture), 1u);
    picture.Replace(4, 4, std::vector<uint8_t>(64, 255));  // a new size
    EXPECT_EQ(cache.TextureFor(&picture), 2u);
    EXPECT_EQ(cache.TextureFor(nullptr), 0u);
  }
  EXPECT_EQ(device.calls, (std::vector<std::string>{"make 2x2", "upload 1", "upload 1", "free 1", "make 4x4", "upload 2",
                                                    "free 2"}));
}

}  // namespace
