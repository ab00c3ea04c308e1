/*
 * Draws the results as one SVG string, 720 by 440. A first pass over the data fixes the shared day
 * and reputation ranges, from which two small functions turn a day and a value into coordinates.
 * Grid and labels are written before the lines, since SVG paints later elements over earlier ones.
 */
#include "apps/matchmaker-sim/ReputationPlot.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

namespace {

// The game's own palette: accent, warm accent, success.
const char* const kLineColours[] = {"#E8506E", "#F5A623", "#3FB37F", "#7A6A7F"};

constexpr double kWidth = 720, kHeight = 440;
constexpr double kLeft = 64, kRight = 24, kTop = 24, kBottom = 96;

}  // namespace

std::string ReputationPlot(const std::vector<StrategyResult>& results) {
  size_t days = 1;
  // Starting from 0 and 60 keeps the 0 line on the chart and the range wider than zero, even with
  // no results.
  double low = 0, high = 60;
  for (const StrategyResult& r : results) {
    days = std::max(days, r.reputationByDay.size());
    for (double v : r.reputationByDay) low = std::min(low, v), high = std::max(high, v);
  }
  // Widened outwards to whole tens: -13 becomes -20, 67 becomes 70.
  low = std::floor(low / 10) * 10;
  high = std::ceil(high / 10) * 10;
  const double plotW = kWidth - kLeft - kRight, plotH = kHeight - kTop - kBottom;
  // Days count from 1. The inner max avoids dividing by zero when there is a single day, which
  // then sits on the left edge.
  auto x = [&](size_t day) { return kLeft + plotW * double(day - 1) / double(std::max<size_t>(days - 1, 1)); };
  // SVG's y grows downwards, so high maps to the top edge: over 0 to 60, a 30 lands at 24 + 320 *
  // 30 / 60 = 184.
  auto y = [&](double v) { return kTop + plotH * (high - v) / (high - low); };

  std::string svg = fmt::format(
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"{0}\" height=\"{1}\" viewBox=\"0 0 {0} {1}\" "
      "font-family=\"DejaVu Sans, sans-serif\" font-size=\"13\">\n"
      "<rect width=\"{0}\" height=\"{1}\" fill=\"#FFF8F0\"/>\n",
      kWidth, kHeight);
  for (double v = low; v <= high + 0.5; v += 10) {
    svg += fmt::format("<line x1=\"{0}\" y1=\"{1:.1f}\" x2=\"{2}\" y2=\"{1:.1f}\" stroke=\"{3}\" stroke-width=\"1\"/>\n",
                       kLeft, y(v), kWidth - kRight, v == 0 ? "#D9534F" : "#F6ECE2");
    svg += fmt::format("<text x=\"{0}\" y=\"{1:.1f}\" text-anchor=\"end\" fill=\"#7A6A7F\">{2}</text>\n", kLeft - 8,
                       y(v) + 4, int(v));
  }
  // Labels days 1, 5, 10, 15 and so on.
  for (size_t d = 1; d <= days; d += (d == 1 ? 4 : 5)) {
    svg += fmt::format("<text x=\"{0:.1f}\" y=\"{1}\" text-anchor=\"middle\" fill=\"#7A6A7F\">{2}</text>\n", x(d),
                       kTop + plotH + 18, d);
  }
  svg += fmt::format("<text x=\"{0:.1f}\" y=\"{1}\" text-anchor=\"middle\" fill=\"#2E2233\">day</text>\n",
                     kLeft + plotW / 2, kTop + plotH + 38);
  svg += fmt::format(
      "<text x=\"16\" y=\"{0:.1f}\" fill=\"#2E2233\" transform=\"rotate(-90 16 {0:.1f})\" text-anchor=\"middle\">"
      "mean reputation</text>\n",
      kTop + plotH / 2);
  for (size_t i = 0; i < results.size(); ++i) {
    const StrategyResult& r = results[i];
    const char* colour = kLineColours[i % std::size(kLineColours)];
    std::string points;
    // Index 0 holds day 1, hence d + 1.
    for (size_t d = 0; d < r.reputationByDay.size(); ++d)
      points += fmt::format("{0:.1f},{1:.1f} ", x(d + 1), y(r.reputationByDay[d]));
    svg += fmt::format("<polyline fill=\"none\" stroke=\"{0}\" stroke-width=\"3\" points=\"{1}\"/>\n", colour, points);
    const double keyX = kLeft + double(i) * 200, keyY = kHeight - 24;
    svg += fmt::format("<rect x=\"{0}\" y=\"{1}\" width=\"18\" height=\"6\" fill=\"{2}\"/>\n", keyX, keyY - 6, colour);
    svg += fmt::format("<text x=\"{0}\" y=\"{1}\" fill=\"#2E2233\">{2} ({3:.0f}% won)</text>\n", keyX + 24, keyY,
                       r.name, 100 * r.WinRate());
  }
  svg += "</svg>\n";
  return svg;
}
