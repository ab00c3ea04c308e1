#pragma once

#include "engine/scene/FieldCodecFwd.h"

namespace engine {

// Padding of a layout group, in reference pixels:
//   {"left": 40, "right": 40, "top": 24, "bottom": 24}
struct RectOffset {
  float left = 0;
  float right = 0;
  float top = 0;
  float bottom = 0;

  float horizontal() const { return left + right; }
  float vertical() const { return top + bottom; }

  void DeclareFields(FieldVisitor& v);
};

}  // namespace engine
