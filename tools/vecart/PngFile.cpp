#include "tools/vecart/PngFile.h"

#include <cstdlib>

#include <zlib.h>

namespace {

// stb_image_write's own deflate is quick but loose: zlib at its best level
// makes the game's atlas pages about 30% smaller, and they are most of what
// a browser downloads. Returns memory stb frees with free(), or nullptr.
unsigned char* DeflateWithZlib(unsigned char* data, int size, int* outSize, int /*quality*/) {
  uLongf capacity = compressBound(uLong(size));
  auto* out = static_cast<unsigned char*>(std::malloc(capacity));
  if (!out || compress2(out, &capacity, data, uLong(size), Z_BEST_COMPRESSION) != Z_OK) {
    std::free(out);
    return nullptr;
  }
  *outSize = int(capacity);
  return out;
}

}  // namespace

#define STBIW_ZLIB_COMPRESS DeflateWithZlib
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace vecart {

bool writePngFile(const std::string& path, int width, int height, const uint8_t* rgba) {
  return stbi_write_png(path.c_str(), width, height, 4, rgba, width * 4) != 0;
}

}  // namespace vecart
