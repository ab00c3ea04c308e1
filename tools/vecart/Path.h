#pragma once
// A vector path of lines and bezier curves, flattened into polylines under
// an affine map. Circles, ellipses and rounded rectangles are built as
// paths too, so every shape takes transforms the same way.

#include "tools/vecart/Geometry.h"

#include <vector>

namespace vecart {

class Path {
 public:
  void moveTo(Vec2 p);
  void lineTo(Vec2 p);
  void quadTo(Vec2 control, Vec2 p);
  void cubicTo(Vec2 control1, Vec2 control2, Vec2 p);
  void close();

  bool empty() const { return commands_.empty(); }
  // The current point (the origin before the first moveTo).
  Vec2 current() const { return current_; }
  // The first point of the current subpath.
  Vec2 subpathStart() const { return start_; }

  // Builders; rotation is in degrees around the shape's centre.
  static Path circle(Vec2 centre, float radius);
  static Path ellipse(Vec2 centre, float rx, float ry);
  static Path roundRect(float x, float y, float w, float h, float radius);
  static Path polygon(const std::vector<Vec2>& points, bool closed);
  // An elliptical arc from one angle to another in degrees (0 is +x, 90 is
  // +y, so positive sweeps turn clockwise on screen).
  static Path arc(Vec2 centre, float rx, float ry, float startDegrees, float endDegrees);

  Outline flatten(const Affine& m, float tolerance = kTolerance) const;

 private:
  enum class Op { Move, Line, Quad, Cubic, Close };
  struct Command {
    Op op;
    Vec2 p[3];
  };
  std::vector<Command> commands_;
  Vec2 current_;
  Vec2 start_;
};

}  // namespace vecart
