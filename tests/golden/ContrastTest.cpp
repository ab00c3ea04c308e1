// The contrast measure the golden screens are held to: WCAG 2's figures for
// colours whose ratios are known, laying a see-through ink over its ground,
// and where large text begins; and the simulated colour vision without red
// or green that the golden screens' states are checked under.

#include <gtest/gtest.h>

#include "engine/core/Color.h"
#include "tests/golden/Contrast.h"

namespace {

golden::Rgb Of(const char* hex) {
  const engine::Color c = *engine::Color::FromHex(hex);
  return {c.r * 255.0, c.g * 255.0, c.b * 255.0};
}

TEST(Contrast, RatiosOfKnownPairs) {
  struct Case {
    const char* ink;
    const char* ground;
    double ratio;
  };
  const Case cases[] = {
      {"#000000", "#FFFFFF", 21.0},  {"#777777", "#FFFFFF", 4.48},  // the grey that just fails AA
      {"#E8506E", "#FFF8F0", 3.44},  {"#FFFFFF", "#E8506E", 3.62},  {"#B9AFC0", "#FFF8F0", 2.0},
      {"#C2304F", "#FFF8F0", 5.21},  {"#FFFFFF", "#C2304F", 5.48},  {"#2E2233", "#2E2233", 1.0},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(golden::ContrastRatio(Of(c.ink), Of(c.ground)), c.ratio, 0.01) << c.ink << " on " << c.ground;
    EXPECT_DOUBLE_EQ(golden::ContrastRatio(Of(c.ink), Of(c.ground)), golden::ContrastRatio(Of(c.ground), Of(c.ink)));
  }
}

TEST(Contrast, SeeThroughInkAndLargeText) {
  const golden::Rgb half = golden::Over(Of("#FFFFFF"), 0.5, Of("#000000"));
  EXPECT_DOUBLE_EQ(half.r, 127.5);
  EXPECT_DOUBLE_EQ(golden::Over(Of("#E8506E"), 1.0, Of("#000000")).g, Of("#E8506E").g);
  EXPECT_DOUBLE_EQ(golden::Over(Of("#E8506E"), 0.0, Of("#123456")).b, Of("#123456").b);
  EXPECT_EQ(golden::RequiredTextContrast(47.9f), 4.5);
  EXPECT_EQ(golden::RequiredTextContrast(48), 3.0);
}

// The palette's success green and failure red, far apart to a trichromat,
// come close for a player without red or green cones, while ink on the
// card's surface (a lightness apart) stays as far; grey is seen as grey.
TEST(Contrast, ColourBlindSightMergesRedAndGreenButKeepsLightness) {
  const golden::Rgb success = Of("#3FB37F"), failure = Of("#D9534F"), ink = Of("#2E2233"), surface = Of("#FFF8F0");
  EXPECT_GT(golden::DeltaE(success, failure), 90);
  EXPECT_NEAR(golden::DeltaE(Of("#000000"), Of("#FFFFFF")), 100, 0.1);
  for (golden::ColourVision vision : {golden::ColourVision::Deuteranopia, golden::ColourVision::Protanopia}) {
    SCOPED_TRACE(golden::NameOf(vision));
    auto seen = [vision](const golden::Rgb& c) { return golden::Simulate(vision, c); };
    EXPECT_LT(golden::DeltaE(seen(success), seen(failure)), 30);
    EXPECT_GT(golden::DeltaE(seen(ink), seen(surface)), 80);
    const golden::Rgb grey = seen(Of("#808080"));
    EXPECT_NEAR(grey.r, 128, 1.5);
    EXPECT_NEAR(grey.g, 128, 1.5);
    EXPECT_NEAR(grey.b, 128, 1.5);
  }
}

}  // namespace
