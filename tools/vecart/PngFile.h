#pragma once
// The one door to stb_image_write, kept in a file of its own so that the
// encoder (third-party code, and the slowest part of a build-time run) can
// be compiled without the sanitizers.

#include <cstdint>
#include <string>

namespace vecart {

// Writes straight-alpha RGBA8 rows; false when the file cannot be written.
bool writePngFile(const std::string& path, int width, int height, const uint8_t* rgba);

}  // namespace vecart
