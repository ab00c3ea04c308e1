/*
 * Measures how far apart two sRGB colours look, by luminance ratio or by Lab distance. Both
 * measures first undo the sRGB curve through Linear, since their weights hold for linear light
 * only. Simulate goes there and back through Encoded, so its result can be fed to either measure.
 * Nothing here keeps state.
 */
#include "tests/golden/Contrast.h"

#include <algorithm>
#include <cmath>

namespace golden {

namespace {
double Linear(double channel) {
  const double c = channel / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
// The clamp matters because Simulate can leave the range: pure red under deuteranopia gives a
// linear blue of -0.01182, which becomes 0.
double Encoded(double linear) {
  const double c = std::clamp(linear, 0.0, 1.0);
  return 255.0 * (c <= 0.0031308 ? c * 12.92 : 1.055 * std::pow(c, 1 / 2.4) - 0.055);
}

struct Lab {
  double l, a, b;
};

Lab ToLab(const Rgb& c) {
  const double r = Linear(c.r), g = Linear(c.g), b = Linear(c.b);
  // D65 white.
  const double x = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047;
  const double y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
  const double z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883;
  // Near black the cube root gives way to a straight line; f(0) = 16/116, so black gets a
  // lightness of exactly 0.
  auto f = [](double t) { return t > 216.0 / 24389 ? std::cbrt(t) : (24389.0 / 27 * t + 16) / 116; };
  return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}
}  // namespace

Rgb Simulate(ColourVision vision, const Rgb& c) {
  static constexpr double kDeuteranopia[3][3] = {
      {0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}};
  static constexpr double kProtanopia[3][3] = {
      {0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}};
  const auto& m = vision == ColourVision::Deuteranopia ? kDeuteranopia : kProtanopia;
  const double in[3] = {Linear(c.r), Linear(c.g), Linear(c.b)};
  double out[3];
  // Each matrix row sums to about 1, so equal channels stay equal and greys keep their colour.
  for (int i = 0; i < 3; ++i) out[i] = m[i][0] * in[0] + m[i][1] * in[1] + m[i][2] * in[2];
  return {Encoded(out[0]), Encoded(out[1]), Encoded(out[2])};
}

const char* NameOf(ColourVision vision) {
  return vision == ColourVision::Deuteranopia ? "deuteranopia" : "protanopia";
}

double DeltaE(const Rgb& a, const Rgb& b) {
  const Lab x = ToLab(a), y = ToLab(b);
  return std::sqrt((x.l - y.l) * (x.l - y.l) + (x.a - y.a) * (x.a - y.a) + (x.b - y.b) * (x.b - y.b));
}

double Luminance(const Rgb& c) { return 0.2126 * Linear(c.r) + 0.7152 * Linear(c.g) + 0.0722 * Linear(c.b); }

double ContrastRatio(const Rgb& a, const Rgb& b) {
  const double la = Luminance(a), lb = Luminance(b);
  // Taking the larger luminance on top makes the order of the arguments irrelevant.
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

Rgb Over(const Rgb& top, double alpha, const Rgb& below) {
  // Blends the encoded channels, not linear light: white at 0.5 over black gives 127.5.
  alpha = std::clamp(alpha, 0.0, 1.0);
  return {top.r * alpha + below.r * (1 - alpha), top.g * alpha + below.g * (1 - alpha),
          top.b * alpha + below.b * (1 - alpha)};
}

double RequiredTextContrast(float referencePx) { return referencePx >= 48 ? 3.0 : 4.5; }

}  // namespace golden
