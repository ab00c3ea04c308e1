#include "tools/vecart/Artwork.h"
#include "tools/vecart/Canvas.h"
#include "tools/vecart/Path.h"
#include "tools/vecart/Rasterizer.h"
#include "tools/vecart/Stroke.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using vecart::Affine;
using vecart::Artwork;
using vecart::Canvas;
using vecart::Colour;
using vecart::Paint;
using vecart::Path;

float totalCoverage(const vecart::Coverage& c) {
  float sum = 0.f;
  for (float v : c.values) sum += v;
  return sum;
}

TEST(VecartRasterizer, CircleCoverageIsExactAtCentreAndPartialOnTheEdge) {
  const auto cov = vecart::rasterize(Path::circle({32.f, 32.f}, 10.5f).flatten(Affine{}), 64, 64);
  EXPECT_FLOAT_EQ(cov.at(32, 32), 1.f);
  EXPECT_FLOAT_EQ(cov.at(32, 44), 0.f);
  // The bottom of the circle (y = 42.5) halves the pixel row 42..43; the
  // curve (and its flattening into chords) takes a little off.
  EXPECT_NEAR(cov.at(32, 42), 0.475f, 0.02f);
  EXPECT_NEAR(cov.at(31, 42), 0.475f, 0.02f);
  // Area coverage: the sum over all pixels is the disc's area, short only
  // of what the chords cut off.
  EXPECT_NEAR(totalCoverage(cov), 3.14159265f * 10.5f * 10.5f, 1.5f);
}

TEST(VecartRasterizer, ShapesPartlyOffTheCanvasKeepTheirCoverage) {
  // A square from x = -5 to 5 on a 20-wide canvas: only its right half is
  // inside, and that half must be fully covered (the left edge is clipped,
  // not dropped).
  const auto cov = vecart::rasterize(Path::roundRect(-5.f, 2.f, 10.f, 4.f, 0.f).flatten(Affine{}), 20, 20);
  EXPECT_FLOAT_EQ(cov.at(0, 3), 1.f);
  EXPECT_FLOAT_EQ(cov.at(4, 3), 1.f);
  EXPECT_FLOAT_EQ(cov.at(5, 3), 0.f);
  EXPECT_NEAR(totalCoverage(cov), 20.f, 1e-3f);
}

TEST(VecartRasterizer, ReversedInnerContourCutsAHole) {
  Path ring;
  ring.moveTo({2, 2});
  ring.lineTo({18, 2});
  ring.lineTo({18, 18});
  ring.lineTo({2, 18});
  ring.close();
  ring.moveTo({6, 6});
  ring.lineTo({6, 14});
  ring.lineTo({14, 14});
  ring.lineTo({14, 6});
  ring.close();
  const auto cov = vecart::rasterize(ring.flatten(Affine{}), 20, 20);
  EXPECT_FLOAT_EQ(cov.at(3, 10), 1.f);
  EXPECT_FLOAT_EQ(cov.at(10, 10), 0.f);
  EXPECT_NEAR(totalCoverage(cov), 256.f - 64.f, 1e-3f);
}

TEST(VecartStroke, ThickLineHasRoundCapsAndExactWidth) {
  const vecart::Outline line = Path::polygon({{10, 20}, {50, 20}}, false).flatten(Affine{});
  const auto cov = vecart::rasterize(vecart::strokeOutline(line, 4.f, vecart::LineCap::Round), 64, 64);
  EXPECT_FLOAT_EQ(cov.at(30, 18), 1.f);
  EXPECT_FLOAT_EQ(cov.at(30, 21), 1.f);
  EXPECT_FLOAT_EQ(cov.at(30, 22), 0.f);
  EXPECT_GT(cov.at(8, 19), 0.5f);   // inside the round cap
  EXPECT_FLOAT_EQ(cov.at(6, 19), 0.f);
  // A 40x4 band and two half discs of radius 2.
  EXPECT_NEAR(totalCoverage(cov), 160.f + 3.14159265f * 4.f, 0.5f);
}

TEST(VecartStroke, CurvedStrokeEdgesStayAntiAliased) {
  // Stroke outlines overlap at every join; the edge must not be counted
  // twice, or a curve's rim would turn hard. Compare with the exact ring.
  const vecart::Outline arc = Path::arc({32, 32}, 20, 20, 0, 360).flatten(Affine{});
  const auto cov = vecart::rasterize(vecart::strokeOutline(arc, 6.f, vecart::LineCap::Butt), 64, 64);
  EXPECT_NEAR(totalCoverage(cov), 3.14159265f * (23.f * 23.f - 17.f * 17.f), 1.f);
}

TEST(VecartCanvas, OverCompositingIsPremultipliedCorrectly) {
  Canvas canvas(4, 1);
  vecart::Coverage all{0, 0, 4, 1, {1.f, 1.f, 1.f, 1.f}};
  vecart::Coverage left{0, 0, 2, 1, {1.f, 1.f}};
  canvas.fill(left, Paint::solid({0.f, 0.f, 1.f, 1.f}));
  canvas.fill(all, Paint::solid({1.f, 0.f, 0.f, 0.5f}));
  const vecart::Image img = canvas.toImage();
  // Half-transparent red over blue, and over nothing.
  const uint8_t* mixed = img.pixel(0, 0);
  EXPECT_EQ(mixed[0], 128);
  EXPECT_EQ(mixed[2], 128);
  EXPECT_EQ(mixed[3], 255);
  const uint8_t* alone = img.pixel(3, 0);
  EXPECT_EQ(alone[0], 255);  // straight colour is kept, not darkened
  EXPECT_EQ(alone[2], 0);
  EXPECT_EQ(alone[3], 128);
}

std::vector<std::string> groupNames(const Artwork& art) {
  std::vector<std::string> names;
  art.render([&](const std::string& name, const Canvas&) { names.push_back(name); });
  return names;
}

TEST(VecartArtwork, PalettesLoopsAndMirrorsDrawNamedGroups) {
  const Artwork art = Artwork::parse(R"(canvas 32 16
palette warm
  tint = #FF0000
  half = alpha(tint, 50%)
end
palette cool
  tint = #0000FF
  half = alpha(tint, 50%)
end
symbol dot
  circle 6 8 3 half
end
for tone in warm cool
  group dot_{tone} with {tone}
    mirror
      use dot
    end
  end
end
)",
                                     "test.vart");
  std::vector<std::string> names;
  std::vector<vecart::Image> images;
  art.render([&](const std::string& name, const Canvas& c) {
    names.push_back(name);
    images.push_back(c.toImage());
  });
  ASSERT_EQ(names, (std::vector<std::string>{"dot_warm", "dot_cool"}));
  // Both dots, the original and its reflection across x = 16.
  for (int x : {6, 25}) {
    const uint8_t* p = images[1].pixel(x, 8);
    EXPECT_EQ(p[2], 255) << x;
    EXPECT_EQ(p[3], 128) << x;
  }
  EXPECT_EQ(images[0].pixel(6, 8)[0], 255);
  EXPECT_EQ(images[0].pixel(16, 8)[3], 0);
}

TEST(VecartArtwork, ClipAndEraseLimitDrawingToTheirShapes) {
  const Artwork art = Artwork::parse(R"(canvas 20 20
symbol bottom
  rect 0 10 20 10 black
end
group byShape
  clip rect 0 0 10 20
    rect 0 0 20 20 #00FF00
  end
  circle 5 10 2 erase
end
group bySymbol
  clip use bottom
    rect 0 0 20 20 #00FF00
  end
  layer erase
    rect 15 0 5 20 #123456
  end
end
)",
                                     "test.vart");
  std::vector<Canvas> groups;
  art.render([&](const std::string&, const Canvas& c) { groups.push_back(c); });
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_FLOAT_EQ(groups[0].at(2, 2).a, 1.f);
  EXPECT_FLOAT_EQ(groups[0].at(15, 2).a, 0.f);
  EXPECT_FLOAT_EQ(groups[0].at(5, 10).a, 0.f);
  // Kept where the symbol draws, then rubbed out where the erasing layer covers.
  EXPECT_FLOAT_EQ(groups[1].at(5, 5).a, 0.f);
  EXPECT_FLOAT_EQ(groups[1].at(5, 15).a, 1.f);
  EXPECT_FLOAT_EQ(groups[1].at(17, 15).a, 0.f);
}

struct BadSource {
  const char* text;
  const char* message;
};

class VecartArtworkErrors : public testing::TestWithParam<BadSource> {};

TEST_P(VecartArtworkErrors, NameTheFileAndLine) {
  try {
    const Artwork art = Artwork::parse(GetParam().text, "faces.vart");
    groupNames(art);
    FAIL() << "no error for: " << GetParam().text;
  } catch (const vecart::ArtError& e) {
    EXPECT_NE(std::string(e.what()).find(GetParam().message), std::string::npos) << e.what();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VecartArtworkErrors,
    testing::Values(BadSource{"group a\n  circle 1 2 3 #FFF\n  elipse 1 2 3 4 #FFF\nend\n",
                              "faces.vart:3: unknown statement 'elipse'"},
                    BadSource{"group a\n  circle 1 2 #FFF\nend\n", "faces.vart:2: 'circle' takes 3 numbers"},
                    BadSource{"\ngroup a\n  circle 1 2 3 #FFF\n", "faces.vart:2: 'group' is never closed"},
                    BadSource{"group a\n  circle 1 2 3 #12345\nend\n", "faces.vart:2: bad colour '#12345'"},
                    BadSource{"group a\n  with nowhere\nend\n", "faces.vart:2: unknown palette 'nowhere'"},
                    BadSource{"group a\n\n  circle 1 2 3 skin\nend\n", "faces.vart:3: unknown variable 'skin'"},
                    BadSource{"group a\n  path M 1 2 C 3 4 5 6 fill #FFF\nend\n", "faces.vart:2: path: 'C' needs 6"},
                    BadSource{"group a\nend\ngroup a\nend\n", "faces.vart:3: group 'a' is drawn twice"},
                    BadSource{"end\n", "faces.vart:1: 'end' without a block"},
                    BadSource{"include missing.vart\n", "faces.vart:1: cannot read"}));

}  // namespace
