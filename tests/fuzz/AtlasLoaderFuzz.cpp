// libFuzzer target over the sprite atlas loader: any bytes as an atlas are
// refused with a problem naming the atlas, or give sprites that all lie
// inside their picture with finite offsets and canvases, never a crash.
//
// The pictures the shipped atlases name are stood in for by PNG headers of
// their real size (the loader reads only the header; decoding is fuzzed by
// the image target).

#include <cmath>
#include <cstdint>
#include <string>

#include "engine/assets/Image.h"
#include "engine/assets/ResourceStore.h"
#include "engine/assets/SpriteAtlas.h"
#include "engine/core/Log.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {
// A PNG whose layout checks pass: the signature, a header of that size, an
// empty data chunk and the end (checksums are not looked at before decoding).
std::string PngHeader(uint32_t width, uint32_t height) {
  auto big = [](std::string& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out += char((v >> shift) & 0xFF);
  };
  std::string png("\x89PNG\r\n\x1A\n", 8);
  big(png, 13);
  png += "IHDR";
  big(png, width);
  big(png, height);
  png += std::string("\x08\x06\x00\x00\x00", 5);
  big(png, 0);
  big(png, 0);
  png += "IDAT";
  big(png, 0);
  big(png, 0);
  png += "IEND";
  big(png, 0);
  return png;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Log::SetEcho(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string portraits = PngHeader(2048, 1024), ui = PngHeader(1024, 976), rooms = PngHeader(2048, 1408);
  engine::ResourceStore store;
  store.AddFile("Sprites/portraits.png", portraits);
  store.AddFile("Sprites/ui.png", ui);
  store.AddFile("Sprites/rooms.png", rooms);
  store.AddFile("Sprites/fuzz.atlas.json", std::string(reinterpret_cast<const char*>(data), size));
  std::string problem;
  auto* atlas = store.Load<engine::SpriteAtlas>("Sprites/fuzz", &problem);
  if (!atlas) {
    if (problem.rfind("Sprites/fuzz.atlas.json: ", 0) != 0) fuzz::Finding("atlas", "a refusal that does not name the atlas: " + problem);
    return 0;
  }
  const int width = atlas->image->width(), height = atlas->image->height();
  for (const engine::Sprite* s : atlas->GetSprites()) {
    if (s->x < 0 || s->y < 0 || s->width <= 0 || s->height <= 0 || s->x + s->width > width || s->y + s->height > height)
      fuzz::Finding("atlas", "a sprite outside its picture: " + s->name);
    if (!std::isfinite(s->offset.x) || !std::isfinite(s->offset.y) || !(s->canvas.x > 0) || !(s->canvas.y > 0) ||
        !std::isfinite(s->canvas.x) || !std::isfinite(s->canvas.y))
      fuzz::Finding("atlas", "a sprite with an unusable offset or canvas: " + s->name);
  }
  return 0;
}
