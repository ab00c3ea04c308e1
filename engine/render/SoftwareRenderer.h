#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/render/DrawList.h"

namespace engine {

// Turns a draw list into pixels on the CPU, for screenshots and golden
// images: the same triangles, scissors and straight-alpha blending a GPU
// backend uses, bilinear sampling, one sample at each pixel centre. The
// result depends only on the list and the size, so it is repeatable.
class SoftwareRenderer {
 public:
  // width x height RGBA8 pixels, the reference area scaled to fill them.
  static std::vector<uint8_t> Render(const DrawList& list, int width, int height, Color background = Color::Black());
  static bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba,
                       std::string* problem);
};

}  // namespace engine
