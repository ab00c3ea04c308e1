#pragma once

#include <cstddef>
#include <string>

namespace engine {

// stb_truetype trusts the font it is given: every offset and count in the
// file is followed without a bounds check. These checks walk the same
// structures first, with bounds, so that a damaged or hostile font file is
// refused instead of read out of bounds.

// The whole file: the table directory, every table's bounds, the tables
// stb_truetype reads (head, hhea, maxp, hmtx, loca, glyf, the character map
// it picks, kern and GPOS as it reads them). Empty when the font is safe to
// hand over, else what is wrong.
std::string CheckFontFile(const unsigned char* data, size_t size);

// One glyph's outline (a simple glyph's points and flags, a compound
// glyph's parts, to a limited depth) in a font that passed CheckFontFile.
bool CheckFontGlyph(const unsigned char* data, size_t size, int glyph);

// The glyph count of a font that passed CheckFontFile (maxp).
int FontGlyphCount(const unsigned char* data, size_t size);

}  // namespace engine
