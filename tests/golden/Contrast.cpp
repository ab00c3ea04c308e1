#include "tests/golden/Contrast.h"

#include <algorithm>
#include <cmath>

namespace golden {

namespace {
double Linear(double channel) {
  const double c = channel / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
}  // namespace

double Luminance(const Rgb& c) { return 0.2126 * Linear(c.r) + 0.7152 * Linear(c.g) + 0.0722 * Linear(c.b); }

double ContrastRatio(const Rgb& a, const Rgb& b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

Rgb Over(const Rgb& top, double alpha, const Rgb& below) {
  alpha = std::clamp(alpha, 0.0, 1.0);
  return {top.r * alpha + below.r * (1 - alpha), top.g * alpha + below.g * (1 - alpha),
          top.b * alpha + below.b * (1 - alpha)};
}

double RequiredTextContrast(float referencePx) { return referencePx >= 48 ? 3.0 : 4.5; }

}  // namespace golden
