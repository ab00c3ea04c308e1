#pragma once

#include "engine/core/Enum.h"

namespace engine {

// Where something sits inside a box: a text in its rectangle, the children
// of a layout group in its padded area.
enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};

// 0, 0.5 or 1 along each axis.
inline float AnchorX(TextAnchor a) { return float(int(a) % 3) * 0.5f; }
inline float AnchorY(TextAnchor a) { return float(int(a) / 3) * 0.5f; }

}  // namespace engine

ENGINE_ENUM(engine::TextAnchor, false, UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight,
            LowerLeft, LowerCenter, LowerRight)
