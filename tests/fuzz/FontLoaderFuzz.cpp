// libFuzzer target over the font loader: any bytes as the game's font are
// refused with a problem naming the file, or measure and bake glyphs
// (plain, accented, kerned pairs, at a small and a large size) with finite
// metrics, never a crash or a read outside the bytes.

#include <cmath>
#include <cstdint>
#include <string>

#include "engine/assets/ResourceStore.h"
#include "engine/core/Log.h"
#include "engine/render/FontAtlas.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Log::SetEcho(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::ResourceStore store;
  store.AddFile(engine::FontAtlas::kFontFiles[0], std::string(reinterpret_cast<const char*>(data), size));
  engine::FontAtlas fonts(&store);
  if (!fonts.hasFont(engine::FontStyle::Regular)) {
    if (fonts.problems().empty() || fonts.problems()[0].rfind(engine::FontAtlas::kFontFiles[0], 0) != 0)
      fuzz::Finding("font", "a refusal that does not name the font");
    return 0;
  }
  const uint32_t text[] = {'A', 'V', 'a', 'g', '?', 0xE9, 0x2019, 0x1F600, 0xFFFF, 0x10FFFF};
  uint32_t previous = 'T';
  for (uint32_t c : text) {
    const float advance = fonts.Advance(engine::FontStyle::Regular, 20, c);
    const float kern = fonts.Kerning(engine::FontStyle::Regular, 20, previous, c);
    if (!std::isfinite(advance) || !std::isfinite(kern)) fuzz::Finding("font", "a metric that is not finite");
    fonts.Glyph(engine::FontStyle::Regular, 14, c);
    fonts.Glyph(engine::FontStyle::Regular, 96, c);
    previous = c;
  }
  if (!std::isfinite(fonts.Ascent(engine::FontStyle::Regular, 20)) ||
      !std::isfinite(fonts.Descent(engine::FontStyle::Regular, 20)))
    fuzz::Finding("font", "a vertical metric that is not finite");
  return 0;
}
