#include "tools/vecart/Stroke.h"

#include <algorithm>
#include <cmath>

namespace vecart {

namespace {

constexpr float kPi = 3.14159265358979f;

// Left-hand normal of a direction, scaled to the half width.
Vec2 normalOf(Vec2 from, Vec2 to, float half) {
  const Vec2 d = to - from;
  const float len = length(d);
  return {-d.y / len * half, d.x / len * half};
}

float angleStep(float radius, float tolerance) {
  if (radius <= tolerance) return kPi / 2.f;
  return std::max(2.f * std::acos(1.f - tolerance / radius), 0.05f);
}

void addArc(std::vector<Vec2>& out, Vec2 centre, float radius, float startAngle, float sweep, float tolerance) {
  const float steps = std::ceil(std::fabs(sweep) / angleStep(radius, tolerance));
  const int n = static_cast<int>(std::clamp(steps, 1.f, 1024.f));
  for (int i = 0; i <= n; ++i) {
    const float a = startAngle + sweep * static_cast<float>(i) / static_cast<float>(n);
    out.push_back({centre.x + radius * std::cos(a), centre.y + radius * std::sin(a)});
  }
}

// Walking one side of the stroke, offset first by na and then by nb around
// vertex p (the segments either side are lenA and lenB long). The outer side
// of a turn gets an arc. The inner side meets where the two offset edges
// cross, so that the rim stays a clean line; only when that point lies
// beyond a neighbouring segment (thick strokes on tight turns) is it routed
// through the vertex instead, which keeps the overlap positively wound.
void addJoin(std::vector<Vec2>& out, Vec2 p, Vec2 na, Vec2 nb, Vec2 nextDirection, float lenA, float lenB,
             float half, float tolerance) {
  const float turn = dot(nextDirection, na);
  if (turn > 1e-6f * half) {
    const float h2 = half * half;
    const float c = dot(na, nb) / h2;  // cosine of the turn
    const float reach = half * std::fabs(cross(na, nb)) / h2 / (1.f + c);
    if (c > -0.99f && reach <= std::min(lenA, lenB)) {
      out.push_back(p + (na + nb) * (h2 / (h2 + dot(na, nb))));
    } else {
      out.push_back(p + na);
      out.push_back(p);
      out.push_back(p + nb);
    }
    return;
  }
  const float a0 = std::atan2(na.y, na.x);
  float sweep = std::atan2(nb.y, nb.x) - a0;
  while (sweep > kPi) sweep -= 2.f * kPi;
  while (sweep < -kPi) sweep += 2.f * kPi;
  if (std::fabs(sweep) < 1e-4f) {
    out.push_back(p + na);
    return;
  }
  addArc(out, p, half, a0, sweep, tolerance);
}

void addCap(std::vector<Vec2>& out, Vec2 p, Vec2 n, float half, LineCap cap, float tolerance) {
  // From p + n round the far end to p - n.
  if (cap == LineCap::Butt) {
    out.push_back(p + n);
    out.push_back(p - n);
    return;
  }
  addArc(out, p, half, std::atan2(n.y, n.x), -kPi, tolerance);
}

std::vector<Vec2> withoutRepeats(const Polyline& line) {
  std::vector<Vec2> pts;
  for (Vec2 p : line.points) {
    if (pts.empty() || length(p - pts.back()) > 1e-4f) pts.push_back(p);
  }
  if (line.closed && pts.size() > 1 && length(pts.front() - pts.back()) <= 1e-4f) pts.pop_back();
  return pts;
}

}  // namespace

Outline strokeOutline(const Outline& lines, float width, LineCap cap, float tolerance) {
  Outline out;
  const float half = width / 2.f;
  if (!(half > 0.f)) return out;
  for (const Polyline& line : lines) {
    const std::vector<Vec2> p = withoutRepeats(line);
    const size_t n = p.size();
    if (n == 0) continue;
    if (n == 1) {
      if (cap == LineCap::Round) {
        Polyline dot{{}, true};
        addArc(dot.points, p[0], half, 0.f, 2.f * kPi, tolerance);
        out.push_back(std::move(dot));
      }
      continue;
    }
    if (line.closed && n >= 3) {
      // Two rings walked in opposite directions: the band between them is
      // covered once, the inside not at all.
      for (int side = 0; side < 2; ++side) {
        Polyline ring{{}, true};
        for (size_t k = 0; k < n; ++k) {
          // Forward along the line for the left side, backward for the right.
          const size_t i = side == 0 ? k : (n - k) % n;
          const size_t prev = side == 0 ? (i + n - 1) % n : (i + 1) % n;
          const size_t next = side == 0 ? (i + 1) % n : (i + n - 1) % n;
          const Vec2 na = normalOf(p[prev], p[i], half);
          const Vec2 nb = normalOf(p[i], p[next], half);
          addJoin(ring.points, p[i], na, nb, p[next] - p[i], length(p[i] - p[prev]), length(p[next] - p[i]), half,
                  tolerance);
        }
        out.push_back(std::move(ring));
      }
      continue;
    }
    Polyline shape{{}, true};
    std::vector<Vec2>& o = shape.points;
    // Left side forward, end cap, right side backward, start cap.
    o.push_back(p[0] + normalOf(p[0], p[1], half));
    for (size_t i = 1; i + 1 < n; ++i) {
      addJoin(o, p[i], normalOf(p[i - 1], p[i], half), normalOf(p[i], p[i + 1], half), p[i + 1] - p[i],
              length(p[i] - p[i - 1]), length(p[i + 1] - p[i]), half, tolerance);
    }
    addCap(o, p[n - 1], normalOf(p[n - 2], p[n - 1], half), half, cap, tolerance);
    for (size_t i = n - 2; i >= 1; --i) {
      addJoin(o, p[i], normalOf(p[i + 1], p[i], half), normalOf(p[i], p[i - 1], half), p[i - 1] - p[i],
              length(p[i] - p[i + 1]), length(p[i - 1] - p[i]), half, tolerance);
    }
    addCap(o, p[0], normalOf(p[1], p[0], half), half, cap, tolerance);
    out.push_back(std::move(shape));
  }
  return out;
}

}  // namespace vecart
