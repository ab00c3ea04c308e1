#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/render/FontAtlas.h"
#include "engine/render/Rect.h"

namespace engine {

struct TextLayoutSettings {
  float fontSize = 32;
  FontStyle style = FontStyle::Regular;
  bool wrap = true;        // break lines at spaces to fit the box's width
  float lineSpacing = 1.25f;  // line height as a multiple of the font size
  float tabWidth = 0;      // distance between tab stops; 0: eight spaces
  float alignX = 0;        // 0 left, 0.5 centre, 1 right
  float alignY = 0;        // 0 top, 0.5 middle, 1 bottom
  // Output pixels per reference unit where the text is shown: glyphs are
  // baked at that size (crisp on a high-density screen) and placed on whole
  // output pixels, while every measure stays in reference units.
  float glyphScale = 1;
};

struct PlacedGlyph {
  Rect rect;        // relative to the box's top left, in reference units
  BakedGlyph baked; // where it is in the atlas, at glyphScale
  uint32_t codepoint = 0;  // the character it draws
};

struct TextLayoutResult {
  std::vector<PlacedGlyph> glyphs;
  int lineCount = 0;
  float width = 0;   // the widest line
  float height = 0;  // lineCount lines of lineSpacing * fontSize
};

// Lays text out in a box: line breaks as written, a tab advancing to the
// next tab stop, greedy wrapping at spaces (a word wider than the box breaks
// between characters), then each line aligned. Glyphs land on whole output
// pixels.
// With bake false only the measurements are filled (no glyph is baked).
void LayoutText(FontAtlas& fonts, std::string_view utf8, const TextLayoutSettings& settings, Vector2 boxSize,
                bool bake, TextLayoutResult& out);

// The next code point of UTF-8 text (U+FFFD for a broken sequence).
uint32_t NextCodepoint(std::string_view text, size_t& i);

}  // namespace engine
