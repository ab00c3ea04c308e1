#include "tools/vecart/Rasterizer.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vecart {

namespace {

// Signed-area accumulation: every edge adds the area it sweeps to the
// cells it crosses and the rest of its height to the cell after; a running
// sum along each row then gives the winding-weighted coverage. Cell i of a
// row lives at index i + 1, so an edge clamped just left of the box (cell
// -1) still counts for the whole row.
class Accumulator {
 public:
  Accumulator(int width, int height)
      : width_(width), height_(height), stride_(static_cast<size_t>(width) + 3),
        cells_(stride_ * static_cast<size_t>(height), 0.f) {}

  // An edge in box coordinates.
  void addEdge(Vec2 a, Vec2 b) {
    if (a.y == b.y) return;
    // Split where the edge leaves the box sideways; the parts outside are
    // laid on a vertical line just outside, which keeps their effect on
    // the rows (all to the left: full winding; all to the right: none).
    float cuts[4] = {0.f, 0.f, 0.f, 1.f};
    int count = 1;
    const float w = static_cast<float>(width_);
    for (float edge : {0.f, w}) {
      if ((a.x < edge) != (b.x < edge)) cuts[count++] = (edge - a.x) / (b.x - a.x);
    }
    cuts[count] = 1.f;
    if (count == 3 && cuts[2] < cuts[1]) std::swap(cuts[1], cuts[2]);
    for (int i = 0; i < count; ++i) {
      Vec2 p = lerp(a, b, cuts[i]);
      Vec2 q = lerp(a, b, cuts[i + 1]);
      const float mid = (p.x + q.x) / 2.f;
      if (mid < 0.f) {
        p.x = q.x = -0.5f;
      } else if (mid > w) {
        p.x = q.x = w + 0.5f;
      } else {
        p.x = std::clamp(p.x, 0.f, w);
        q.x = std::clamp(q.x, 0.f, w);
      }
      addInside(p, q);
    }
  }

  // Running sums into coverage values, clamped to one.
  void resolve(std::vector<float>& out) const {
    out.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_), 0.f);
    for (int y = 0; y < height_; ++y) {
      const float* row = &cells_[stride_ * static_cast<size_t>(y)];
      float* dst = &out[static_cast<size_t>(width_) * static_cast<size_t>(y)];
      float sum = row[0];
      for (int x = 0; x < width_; ++x) {
        sum += row[x + 1];
        dst[x] = std::min(1.f, std::fabs(sum));
      }
    }
  }

 private:
  void addInside(Vec2 a, Vec2 b) {
    float dir = 1.f;
    if (a.y > b.y) {
      std::swap(a, b);
      dir = -1.f;
    }
    const float top = std::max(a.y, 0.f);
    const float bottom = std::min(b.y, static_cast<float>(height_));
    if (top >= bottom) return;
    const float dxdy = (b.x - a.x) / (b.y - a.y);
    for (int row = static_cast<int>(std::floor(top)); static_cast<float>(row) < bottom && row < height_; ++row) {
      const float ya = std::max(top, static_cast<float>(row));
      const float yb = std::min(bottom, static_cast<float>(row + 1));
      if (yb <= ya) continue;
      addRowPiece(row, a.x + (ya - a.y) * dxdy, a.x + (yb - a.y) * dxdy, (yb - ya) * dir);
    }
  }

  // A piece of edge inside one row, spanning x from xa to xb with the
  // signed height h.
  void addRowPiece(int row, float xa, float xb, float h) {
    float* line = &cells_[stride_ * static_cast<size_t>(row)];
    if (xa > xb) std::swap(xa, xb);
    auto add = [&](int cell, float sub, float mean) {
      const float m = mean - static_cast<float>(cell);
      line[cell + 1] += sub * (1.f - m);
      line[cell + 2] += sub * m;
    };
    const int first = static_cast<int>(std::floor(xa));
    const int last = static_cast<int>(std::floor(xb));
    if (first == last || xb - xa < 1e-6f) {
      add(first, h, (xa + xb) / 2.f);
      return;
    }
    const float perX = h / (xb - xa);
    float x = xa;
    for (int cell = first; cell <= last; ++cell) {
      const float xe = std::min(xb, static_cast<float>(cell + 1));
      if (xe > x) add(cell, (xe - x) * perX, (x + xe) / 2.f);
      x = xe;
    }
  }

  int width_;
  int height_;
  size_t stride_;
  std::vector<float> cells_;
};

}  // namespace

Coverage rasterize(const Outline& outline, int canvasWidth, int canvasHeight) {
  float minX = std::numeric_limits<float>::max(), minY = minX;
  float maxX = std::numeric_limits<float>::lowest(), maxY = maxX;
  for (const Polyline& line : outline) {
    for (Vec2 p : line.points) {
      if (!std::isfinite(p.x) || !std::isfinite(p.y)) return {};
      minX = std::min(minX, p.x);
      maxX = std::max(maxX, p.x);
      minY = std::min(minY, p.y);
      maxY = std::max(maxY, p.y);
    }
  }
  Coverage cov;
  if (minX > maxX) return cov;
  // Clamped as floats first: a far-away point must not overflow an int.
  const float w = static_cast<float>(canvasWidth), h = static_cast<float>(canvasHeight);
  const int x0 = static_cast<int>(std::clamp(std::floor(minX), 0.f, w));
  const int y0 = static_cast<int>(std::clamp(std::floor(minY), 0.f, h));
  const int x1 = static_cast<int>(std::clamp(std::ceil(maxX) + 1.f, 0.f, w));
  const int y1 = static_cast<int>(std::clamp(std::ceil(maxY) + 1.f, 0.f, h));
  if (x0 >= x1 || y0 >= y1) return cov;
  Accumulator acc(x1 - x0, y1 - y0);
  const Vec2 origin{static_cast<float>(x0), static_cast<float>(y0)};
  for (const Polyline& line : outline) {
    const size_t n = line.points.size();
    if (n < 2) continue;
    for (size_t i = 0; i < n; ++i) {
      acc.addEdge(line.points[i] - origin, line.points[(i + 1) % n] - origin);
    }
  }
  cov.x0 = x0;
  cov.y0 = y0;
  cov.width = x1 - x0;
  cov.height = y1 - y0;
  acc.resolve(cov.values);
  return cov;
}

}  // namespace vecart
