// The UI art generator: its check against what the screens look up, and
// the bordered sprites it puts on the sheet.

#include "tools/uiart/ArtFolder.h"
#include "tools/uiart/Atlas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace {

using uiart::UiSprite;

UiSprite sprite(const std::string& name, int w, int h, const std::string& source,
                std::vector<uiart::Area> areas = {}) {
  return UiSprite{name, source, vecart::Image(w, h), std::move(areas)};
}

std::vector<std::string> problemsAbout(const std::vector<UiSprite>& sprites, const std::string& name) {
  std::vector<std::string> out;
  for (const std::string& p : uiart::checkContract(sprites)) {
    if (p.find("'" + name + "'") != std::string::npos) out.push_back(p);
  }
  return out;
}

bool mentions(const std::string& text, const std::vector<std::string>& words) {
  return std::all_of(words.begin(), words.end(), [&](const std::string& w) { return text.find(w) != std::string::npos; });
}

TEST(UiArtContract, EachProblemNamesTheSpriteAndTheFileItComesFrom) {
  struct Case {
    const char* what;
    UiSprite given;
    std::vector<std::string> said;  // words the one problem must contain; empty: no problem
  };
  const std::vector<Case> cases{
      {"an icon of the right size", sprite("icon_heart", 96, 96, "art/icons.vart"), {}},
      {"an icon of the wrong size", sprite("icon_heart", 90, 96, "art/icons.vart"),
       {"art/icons.vart", "'icon_heart'", "90x96", "96x96"}},
      {"a sprite of any size", sprite("disc", 7, 300, "art/disc.vart"), {}},
      {"a shell without its screen area", sprite("phone_shell", 600, 1100, "art/phone_shell.vart"),
       {"art/phone_shell.vart", "'phone_shell'", "area_screen"}},
      {"a shell with only another area",
       sprite("laptop_shell", 700, 1000, "art/laptop_shell.vart", {{"keyboard", {0, 900, 700, 100}}}),
       {"art/laptop_shell.vart", "'laptop_shell'", "area_screen"}},
      {"a shell with its screen area",
       sprite("phone_shell", 600, 1100, "art/phone_shell.vart", {{"screen", {44, 74, 512, 956}}}), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<std::string> problems = problemsAbout({c.given}, c.given.name);
    if (c.said.empty()) {
      EXPECT_TRUE(problems.empty()) << problems.front();
    } else {
      ASSERT_EQ(problems.size(), 1u);
      EXPECT_TRUE(mentions(problems.front(), c.said)) << problems.front();
    }
  }
}

TEST(UiArtContract, NamesEverySpriteNoArtDraws) {
  // What the screens look up includes these; the folder here draws only one.
  const std::vector<UiSprite> sprites{sprite("icon_star", 96, 96, "art/icons.vart")};
  for (const char* name : {"title_illustration", "office_background", "phone_shell", "icon_heart", "disc"}) {
    const std::vector<std::string> problems = problemsAbout(sprites, name);
    ASSERT_EQ(problems.size(), 1u) << name;
    EXPECT_TRUE(mentions(problems.front(), {"missing"})) << problems.front();
  }
  EXPECT_TRUE(problemsAbout(sprites, "icon_star").empty());
  // A sprite the screens do not look up is no problem.
  EXPECT_TRUE(problemsAbout({sprite("spare_doodle", 5, 5, "art/spare.vart")}, "spare_doodle").empty());
}

using Rgba = std::array<uint8_t, 4>;

Rgba at(const vecart::Image& image, int x, int y) {
  const uint8_t* p = image.pixel(x, y);
  return {p[0], p[1], p[2], p[3]};
}

TEST(UiArtSheet, EachSpriteGetsARepeatedEdgeThatItsRectLeavesOut) {
  // 3x2: an opaque left column, a transparent right one.
  UiSprite s = sprite("chip", 3, 2, "art/chip.vart", {{"inside", {1, 0, 1, 2}}});
  const Rgba red{200, 10, 10, 255}, green{10, 200, 10, 255};
  std::copy(red.begin(), red.end(), s.image.pixel(0, 0));
  std::copy(green.begin(), green.end(), s.image.pixel(0, 1));

  const std::vector<vecart::AtlasSprite> out = uiart::borderedSprites({s});
  ASSERT_EQ(out.size(), 1u);
  const vecart::AtlasSprite& b = out.front();
  EXPECT_EQ(b.name, "chip");
  ASSERT_EQ(b.image.width(), 5);
  ASSERT_EQ(b.image.height(), 4);
  EXPECT_EQ(b.canvasWidth, 3);
  EXPECT_EQ(b.canvasHeight, 2);
  ASSERT_EQ(b.areas.size(), 1u);
  EXPECT_EQ(b.areas.front().name, "inside");

  // The border repeats the edge, corners included.
  EXPECT_EQ(at(b.image, 0, 0), red);
  EXPECT_EQ(at(b.image, 1, 0), red);
  EXPECT_EQ(at(b.image, 0, 3), green);
  EXPECT_EQ(at(b.image, 1, 2), green);
  // The transparent side stays transparent but is bled: the column next to
  // the colour takes its neighbours' average, the one after that too.
  for (int y = 0; y < 4; ++y) {
    for (int x = 2; x < 5; ++x) EXPECT_EQ(at(b.image, x, y)[3], 0) << x << "," << y;
    EXPECT_GT(at(b.image, 3, y)[0], 0) << "the second column got no colour";
  }
  EXPECT_EQ(at(b.image, 2, 1), (Rgba{136, 73, 10, 0}));  // two red, one green

  const vecart::PixelRect r = b.rectOnSheet(20, 30);
  EXPECT_EQ(r.x, 21);
  EXPECT_EQ(r.y, 31);
  EXPECT_EQ(r.width, 3);
  EXPECT_EQ(r.height, 2);
}

}  // namespace
