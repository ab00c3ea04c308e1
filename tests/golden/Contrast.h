#pragma once

// WCAG 2 contrast, measured on drawn pixels: what the golden screens are
// checked with, so a text or a control that a player with low vision
// cannot make out fails a test that names it. And colour vision without
// red or green, so a state told by colour alone fails as well.

#include <cstdint>

namespace golden {

struct Rgb {
  double r = 0, g = 0, b = 0;  // sRGB, 0..255
};

// Relative luminance of an sRGB colour (0 black .. 1 white).
double Luminance(const Rgb& c);
// (lighter + 0.05) / (darker + 0.05): 1 for the same colour, 21 for black
// on white.
double ContrastRatio(const Rgb& a, const Rgb& b);
// A straight-alpha colour laid over an opaque one.
Rgb Over(const Rgb& top, double alpha, const Rgb& below);

// The least contrast a text needs: 4.5:1, or 3:1 from 24 CSS px up, sizes
// being in reference px (a 360-CSS-px-wide phone shows the 720 reference at
// half size, so 48 reference px are 24 CSS px).
double RequiredTextContrast(float referencePx);
// What a control's edge or fill needs against what is around it.
constexpr double kControlContrast = 3.0;

// What a player without working green (deuteranopia) or red (protanopia)
// cones sees of a colour: Machado, Oliveira and Fernandes' matrices (2009)
// at full severity, applied in linear light.
enum class ColourVision { Deuteranopia, Protanopia };
Rgb Simulate(ColourVision vision, const Rgb& c);
const char* NameOf(ColourVision vision);
// The CIE 1976 difference of two colours in L*a*b* (D65): the distance a
// viewer sees between them, lightness and hue alike.
double DeltaE(const Rgb& a, const Rgb& b);

}  // namespace golden
