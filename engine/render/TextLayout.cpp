/*
 * Decodes UTF-8 into code points, breaks them into lines by measured width and, when baking is
 * asked for, places glyphs line by line. Breaking, measuring and placing move the pen with the
 * same function, so a line's width agrees with where its glyphs go before rounding.
 */
#include "engine/render/TextLayout.h"

#include <algorithm>
#include <cmath>

namespace engine {

// Needs i below s.size(). Each path moves i on by at least one byte, so a decoding loop ends even
// on broken text.
uint32_t NextCodepoint(std::string_view s, size_t& i) {
  auto byte = [&](size_t k) { return uint32_t(uint8_t(s[k])); };
  uint32_t c = byte(i);
  int extra = 0;
  uint32_t cp = 0;
  if (c < 0x80) {
    ++i;
    return c;
  } else if ((c & 0xE0) == 0xC0) {
    extra = 1;
    cp = c & 0x1F;
  } else if ((c & 0xF0) == 0xE0) {
    extra = 2;
    cp = c & 0x0F;
  } else if ((c & 0xF8) == 0xF0) {
    extra = 3;
    cp = c & 0x07;
  } else {
    ++i;
    return 0xFFFD;
  }
  // i + extra is the last byte's index: a three-byte sequence at 3 needs byte 5, so a size of 5 is
  // too short.
  if (i + size_t(extra) >= s.size()) {
    i = s.size();
    return 0xFFFD;
  }
  for (int k = 1; k <= extra; ++k) {
    uint32_t b = byte(i + size_t(k));
    if ((b & 0xC0) != 0x80) {
      // The byte that broke the sequence is left for the next call: C3 41 gives U+FFFD, then 'A'.
      i += size_t(k);
      return 0xFFFD;
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  i += size_t(extra) + 1;
  return cp;
}

namespace {
struct Line {
  size_t begin, end;  // code point indices; end excludes trailing blanks
  float width;
};

bool IsBlank(uint32_t c) { return c == ' '; }
}  // namespace

void LayoutText(FontAtlas& fonts, std::string_view utf8, const TextLayoutSettings& s, Vector2 box, bool bake,
                TextLayoutResult& out) {
  out.glyphs.clear();
  out.lineCount = 0;
  out.width = 0;
  out.height = 0;
  if (utf8.empty()) return;

  std::vector<uint32_t> cps;
  cps.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) cps.push_back(NextCodepoint(utf8, i));
  const size_t n = cps.size();

  const float size = s.fontSize;
  const float tab = s.tabWidth > 0 ? s.tabWidth : 8.0f * fonts.Advance(s.style, size, ' ');
  const bool wrap = s.wrap && box.x > 0;
  // The slack keeps a word that just fits from wrapping on float rounding.
  const float limit = box.x + 0.01f;

  // Pen position after code point c, starting from pen with prev before it.
  auto advance = [&](float pen, uint32_t prev, uint32_t c) {
    // With stops every 40, a pen at 50 or at exactly 40 goes to 80. The small term makes a pen a
    // hair short of a stop count as on it.
    if (c == '\t') return tab > 0 ? (std::floor(pen / tab + 1e-4f) + 1.0f) * tab : pen;
    float kern = (prev && prev != '\t') ? fonts.Kerning(s.style, size, prev, c) : 0.0f;
    return pen + kern + fonts.Advance(s.style, size, c);
  };
  // Width of [begin, end) with trailing blanks left out.
  auto measure = [&](size_t begin, size_t& end) {
    while (end > begin && IsBlank(cps[end - 1])) --end;
    float pen = 0;
    uint32_t prev = 0;
    for (size_t k = begin; k < end; ++k) {
      pen = advance(pen, prev, cps[k]);
      prev = cps[k];
    }
    return pen;
  };

  std::vector<Line> lines;
  size_t start = 0;
  while (true) {
    float pen = 0;
    uint32_t prev = 0;
    size_t lastBlank = SIZE_MAX;
    size_t i = start;
    bool broke = false;
    for (; i < n; ++i) {
      uint32_t c = cps[i];
      if (c == '\n') break;
      float next = advance(pen, prev, c);
      // Blanks may pass the edge, as measure trims them. Requiring i > start gives each line at
      // least one character, so a box narrower than a character cannot stall the loop.
      if (wrap && !IsBlank(c) && next > limit && i > start) {
        size_t end, resume;
        // If "aa bb" overflows at its last b, lastBlank is 2: the line is [0, 2) and the next
        // starts at 3.
        if (lastBlank != SIZE_MAX) {
          end = lastBlank;
          resume = lastBlank + 1;
        } else {
          end = i;
          resume = i;
        }
        while (resume < n && IsBlank(cps[resume])) ++resume;
        float w = measure(start, end);
        lines.push_back({start, end, w});
        start = resume;
        broke = true;
        break;
      }
      if (IsBlank(c)) lastBlank = i;
      pen = next;
      prev = c;
    }
    if (broke) {
      if (start >= n) break;
      continue;
    }
    size_t end = i;
    float w = measure(start, end);
    lines.push_back({start, end, w});
    if (i >= n) break;
    start = i + 1;  // past the line break
    if (start >= n) {
      lines.push_back({start, start, 0});  // a final line break starts an empty line
      break;
    }
  }

  const float lineHeight = size * s.lineSpacing;
  out.lineCount = int(lines.size());
  out.height = lineHeight * float(lines.size());
  for (auto& l : lines) out.width = std::max(out.width, l.width);
  if (!bake) return;

  const float scale = s.glyphScale > 0 ? s.glyphScale : 1;
  // At scale 2, 10.3 is 20.6 pixels, rounds to 21 and comes back as 10.5.
  auto toPixel = [scale](float reference) { return std::round(reference * scale) / scale; };
  const int pixelSize = std::max(1, int(std::lround(size * scale)));
  const float ascent = fonts.Ascent(s.style, size), descent = fonts.Descent(s.style, size);
  const float top = (box.y - out.height) * s.alignY;
  for (size_t li = 0; li < lines.size(); ++li) {
    const Line& l = lines[li];
    float lineX = (box.x - l.width) * s.alignX;
    // Centres the font's height in the line: with line height 40, ascent 24 and descent 8, the
    // baseline is 4 + 24 = 28 below the line's top.
    float baseline = toPixel(top + float(li) * lineHeight + (lineHeight - (ascent + descent)) * 0.5f + ascent);
    float pen = 0;
    uint32_t prev = 0;
    for (size_t k = l.begin; k < l.end; ++k) {
      uint32_t c = cps[k];
      float kern = (prev && prev != '\t' && c != '\t') ? fonts.Kerning(s.style, size, prev, c) : 0.0f;
      // Tabs and spaces draw nothing but still move the pen below.
      if (c != '\t' && c != ' ') {
        const BakedGlyph& g = fonts.Glyph(s.style, pixelSize, c);
        if (g.width > 0) {
          // The pen does not hold this pair's kerning yet; advance adds it afterwards for the
          // glyphs that follow.
          float x = toPixel(lineX + pen + kern) + g.left / scale;
          float y = baseline + g.top / scale;
          out.glyphs.push_back({Rect(x, y, float(g.width) / scale, float(g.height) / scale), g, c});
        }
      }
      pen = advance(pen, prev, c);
      prev = c;
    }
  }
}

}  // namespace engine
