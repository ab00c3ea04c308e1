// The laptop's profile and confirmation sheets hide the list they open over
// on every screen size. A backend grows each clip outwards to the whole
// pixels it touches, while a shape fills the pixels whose centres it holds:
// at a fractional scale the list's cards, which run on past its view, show
// a row of pixels beyond the edge of a sheet that only reaches the screen's
// edge.

#include <cmath>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "engine/render/Viewport.h"
#include "tests/game/PlayFixture.h"

namespace {

// The pixels a shape fills on that screen: those whose centres lie inside
// it and inside its grown clip.
engine::PixelRect Filled(const engine::Viewport& view, const engine::DrawnElement& e) {
  const engine::PixelRect clip = view.ClipOf(e.clip);
  auto first = [](float edge) { return int(std::ceil(edge - 0.5f)); };
  const engine::Vector2 a = view.ToPixels(e.rect.min()), b = view.ToPixels(e.rect.max());
  const int x0 = std::max(clip.x, first(a.x)), y0 = std::max(clip.y, first(a.y));
  const int x1 = std::min(clip.x + clip.width, first(b.x)), y1 = std::min(clip.y + clip.height, first(b.y));
  return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

class SheetsCoverTheListTest : public playtest::PlayTest {};

TEST_F(SheetsCoverTheListTest, NoPixelOfTheListShowsBesideAnOpenSheet) {
  Click("Start");
  CloseCard();
  Click("Laptop");
  const std::string screen = "UIRoot/LaptopUIPanel/laptop/screen/";
  struct Case {
    const char* sheet;   // the sheet, whose underlay is its opaque ground
    const char* list;    // what it opens over
    std::function<void()> open;
  };
  const Case cases[] = {
      {"clientInfo", "clientList/", [this] { Click(LaptopClients().at(1)); }},
      {"clientSelect/confirmation", "clientSelect/partners/",
       [this] {
         Click("Arrange match");
         Click(TextsNamed(kPartnerCards, "clientNameTMP").at(0));
       }},
  };
  // Phones of 390 and 412 CSS px at three device pixels each, and a
  // desktop window at 1.5.
  const engine::Viewport views[] = {engine::Viewport::Fit(1170, 2080), engine::Viewport::Fit(1236, 2197),
                                    engine::Viewport::Fit(1080, 1920)};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sheet);
    c.open();
    engine().RunFor(0.5);
    const engine::DrawList& frame = engine::UIModule::Current().frame();
    const engine::DrawnElement* ground = nullptr;
    for (const engine::DrawnElement& e : frame.elements) {
      auto* object = dynamic_cast<engine::SceneObject*>(engine::Object::FindLive(e.objectId));
      if (object && object->GetPath() == screen + c.sheet + "/underlay" && e.kind == engine::DrawnElement::Kind::Image) ground = &e;
    }
    ASSERT_NE(ground, nullptr) << ScreenDump();
    int checked = 0;
    for (const engine::Viewport& view : views) {
      const engine::PixelRect cover = Filled(view, *ground);
      for (const engine::DrawnElement& e : frame.elements) {
        auto* object = dynamic_cast<engine::SceneObject*>(engine::Object::FindLive(e.objectId));
        if (!object || object->GetPath().rfind(screen + c.list, 0) != 0) continue;
        const engine::PixelRect shown = Filled(view, e);
        if (shown.empty()) continue;
        ++checked;
        EXPECT_TRUE(shown.x >= cover.x && shown.y >= cover.y && shown.x + shown.width <= cover.x + cover.width &&
                    shown.y + shown.height <= cover.y + cover.height)
            << object->GetPath() << " fills pixels " << shown.y << ".." << shown.y + shown.height << " (rows), "
            << shown.x << ".." << shown.x + shown.width << " at scale " << view.scale << "; the sheet covers rows "
            << cover.y << ".." << cover.y + cover.height << ", columns " << cover.x << ".." << cover.x + cover.width;
      }
    }
    EXPECT_GT(checked, 0) << "nothing of the list is drawn under the sheet";
  }
}

}  // namespace
