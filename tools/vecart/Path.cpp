/*
 * Records drawing commands in the path's own coordinates and turns them into polylines only in
 * flatten, once the map to the canvas is known. The builders use the same public drawing calls as
 * any other path. The first recorded command is a Move, as the drawing calls add one when the list
 * is empty and close does nothing then.
 */
#include "tools/vecart/Path.h"

#include <algorithm>
#include <cmath>

namespace vecart {

namespace {

constexpr float kPi = 3.14159265358979f;
// Control distance of a cubic quarter circle.
constexpr float kKappa = 0.5522847498f;

// Splitting a curve into n equal steps of t divides its distance from the chords by n squared,
// hence the root. A deviation of 0.5 at tolerance 0.03 gives sqrt(16.7) = 4.08, so 5 segments. The
// tolerance must be above zero.
int segmentsFor(float deviation, float tolerance) {
  const float n = std::ceil(std::sqrt(deviation / tolerance));
  return std::clamp(static_cast<int>(n), 1, 256);
}

}  // namespace

void Path::moveTo(Vec2 p) {
  commands_.push_back({Op::Move, {p, {}, {}}});
  current_ = start_ = p;
}

void Path::lineTo(Vec2 p) {
  if (commands_.empty()) moveTo(current_);
  commands_.push_back({Op::Line, {p, {}, {}}});
  current_ = p;
}

void Path::quadTo(Vec2 control, Vec2 p) {
  if (commands_.empty()) moveTo(current_);
  commands_.push_back({Op::Quad, {control, p, {}}});
  current_ = p;
}

void Path::cubicTo(Vec2 control1, Vec2 control2, Vec2 p) {
  if (commands_.empty()) moveTo(current_);
  commands_.push_back({Op::Cubic, {control1, control2, p}});
  current_ = p;
}

void Path::close() {
  if (commands_.empty()) return;
  commands_.push_back({Op::Close, {}});
  // Drawing may go on after a close without a moveTo; it then continues from the start of the
  // closed subpath, and flatten does the same with its pen.
  current_ = start_;
}

Path Path::circle(Vec2 centre, float radius) { return ellipse(centre, radius, radius); }

Path Path::ellipse(Vec2 c, float rx, float ry) {
  Path p;
  const float kx = rx * kKappa, ky = ry * kKappa;
  p.moveTo({c.x + rx, c.y});
  p.cubicTo({c.x + rx, c.y + ky}, {c.x + kx, c.y + ry}, {c.x, c.y + ry});
  p.cubicTo({c.x - kx, c.y + ry}, {c.x - rx, c.y + ky}, {c.x - rx, c.y});
  p.cubicTo({c.x - rx, c.y - ky}, {c.x - kx, c.y - ry}, {c.x, c.y - ry});
  p.cubicTo({c.x + kx, c.y - ry}, {c.x + rx, c.y - ky}, {c.x + rx, c.y});
  p.close();
  return p;
}

Path Path::roundRect(float x, float y, float w, float h, float radius) {
  // Negative sizes are turned round, so x = 10, w = -4 becomes x = 6, w = 4. The clamp below needs
  // this, as its upper limit must not be negative.
  if (w < 0) { x += w; w = -w; }
  if (h < 0) { y += h; h = -h; }
  const float r = std::clamp(radius, 0.f, std::min(w, h) / 2.f);
  Path p;
  if (r <= 0.f) {
    p.moveTo({x, y});
    p.lineTo({x + w, y});
    p.lineTo({x + w, y + h});
    p.lineTo({x, y + h});
    p.close();
    return p;
  }
  // Measured from the corner, not from the end of the arc: for r = 10 the control points lie about
  // 4.48 from the corner, which is 5.52 from where the curve starts.
  const float k = r * (1.f - kKappa);
  p.moveTo({x + r, y});
  p.lineTo({x + w - r, y});
  p.cubicTo({x + w - k, y}, {x + w, y + k}, {x + w, y + r});
  p.lineTo({x + w, y + h - r});
  p.cubicTo({x + w, y + h - k}, {x + w - k, y + h}, {x + w - r, y + h});
  p.lineTo({x + r, y + h});
  p.cubicTo({x + k, y + h}, {x, y + h - k}, {x, y + h - r});
  p.lineTo({x, y + r});
  p.cubicTo({x, y + k}, {x + k, y}, {x + r, y});
  p.close();
  return p;
}

Path Path::polygon(const std::vector<Vec2>& points, bool closed) {
  Path p;
  for (size_t i = 0; i < points.size(); ++i) {
    if (i == 0) p.moveTo(points[i]);
    else p.lineTo(points[i]);
  }
  if (closed) p.close();
  return p;
}

Path Path::arc(Vec2 c, float rx, float ry, float startDegrees, float endDegrees) {
  // Split into pieces of at most 90 degrees, each one cubic.
  Path p;
  const float sweep = (endDegrees - startDegrees) * kPi / 180.f;
  // The small slack stops a rounding error from splitting an exact quarter turn in two. A sweep of
  // 180 degrees gives 2 pieces, and a zero sweep still gives one.
  const int pieces = std::max(1, static_cast<int>(std::ceil(std::fabs(sweep) / (kPi / 2.f) - 1e-4f)));
  const float step = sweep / static_cast<float>(pieces);
  // For a 90 degree step this is 4/3 * tan(22.5 degrees) = 0.5523, the quarter-circle constant
  // above. It takes the sign of the step, so negative sweeps need no separate case.
  const float k = 4.f / 3.f * std::tan(step / 4.f);
  float a = startDegrees * kPi / 180.f;
  p.moveTo({c.x + rx * std::cos(a), c.y + ry * std::sin(a)});
  for (int i = 0; i < pieces; ++i) {
    const float b = a + step;
    const Vec2 p0{std::cos(a), std::sin(a)}, p1{std::cos(b), std::sin(b)};
    // Control points lie along the tangents of the unit circle, (-sin, cos) at each end; the radii
    // are applied only afterwards.
    const Vec2 c1{p0.x - k * p0.y, p0.y + k * p0.x};
    const Vec2 c2{p1.x + k * p1.y, p1.y - k * p1.x};
    p.cubicTo({c.x + rx * c1.x, c.y + ry * c1.y}, {c.x + rx * c2.x, c.y + ry * c2.y},
              {c.x + rx * p1.x, c.y + ry * p1.y});
    a = b;
  }
  return p;
}

// Points are mapped before curves are split, so the tolerance holds in canvas pixels however much
// the map enlarges the shape. While line is null no contour is open, and the next drawing command
// starts one at the pen. The pointer goes into out, which may move its elements when it grows, so
// begin sets it anew after each push.
Outline Path::flatten(const Affine& m, float tolerance) const {
  Outline out;
  Polyline* line = nullptr;
  Vec2 pen;  // in canvas space
  Vec2 startPen;
  auto begin = [&](Vec2 p) {
    out.push_back({});
    line = &out.back();
    line->points.push_back(p);
    pen = startPen = p;
  };
  for (const Command& cmd : commands_) {
    switch (cmd.op) {
      case Op::Move:
        begin(m.apply(cmd.p[0]));
        break;
      case Op::Line: {
        if (!line) begin(pen);
        pen = m.apply(cmd.p[0]);
        line->points.push_back(pen);
        break;
      }
      case Op::Quad: {
        if (!line) begin(pen);
        const Vec2 p0 = pen, p1 = m.apply(cmd.p[0]), p2 = m.apply(cmd.p[1]);
        // A quarter of the second difference is the curve's greatest distance from its chord.
        // Points (0, 0), (10, 20), (20, 0) give 40 / 4 = 10, and so 19 segments at the default
        // tolerance.
        const int n = segmentsFor(length(p0 - p1 * 2.f + p2) / 4.f, tolerance);
        // Starts at 1 because the contour already ends in the pen's point.
        for (int i = 1; i <= n; ++i) {
          const float t = static_cast<float>(i) / static_cast<float>(n), u = 1.f - t;
          line->points.push_back(p0 * (u * u) + p1 * (2.f * u * t) + p2 * (t * t));
        }
        pen = p2;
        break;
      }
      case Op::Cubic: {
        if (!line) begin(pen);
        const Vec2 p0 = pen, p1 = m.apply(cmd.p[0]), p2 = m.apply(cmd.p[1]), p3 = m.apply(cmd.p[2]);
        // A cubic's second derivative is at most 6 times the larger second difference; the chord
        // error is an eighth of that, hence the 0.75 below.
        const float dd = std::max(length(p0 - p1 * 2.f + p2), length(p1 - p2 * 2.f + p3));
        const int n = segmentsFor(0.75f * dd, tolerance);
        for (int i = 1; i <= n; ++i) {
          const float t = static_cast<float>(i) / static_cast<float>(n), u = 1.f - t;
          line->points.push_back(p0 * (u * u * u) + p1 * (3.f * u * u * t) + p2 * (3.f * u * t * t) +
                                 p3 * (t * t * t));
        }
        pen = p3;
        break;
      }
      case Op::Close:
        // A repeated close finds no open contour and adds nothing.
        if (line) {
          line->closed = true;
          line = nullptr;
          pen = startPen;
        }
        break;
    }
  }
  return out;
}

}  // namespace vecart
