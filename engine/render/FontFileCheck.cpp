/*
 * Checks a TrueType file's structure with bounds before a font reader follows its offsets.
 * ReadTables turns the directory into spans inside the file, and the checks for metrics, character
 * map, kerning and positioning then walk those spans, each returning an empty string or the first
 * problem found. CheckGlyph does the same for a single outline and leans on what CheckMetrics
 * established about the glyph locations. Nothing is kept between calls: each public function
 * rebuilds its spans from the caller's bytes.
 */
#include "engine/render/FontFileCheck.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include <fmt/core.h>

namespace engine {

namespace {

// A table (or the whole file) as a bounded span; every read is checked by
// the caller with Has first.
struct Span {
  const unsigned char* data = nullptr;
  uint64_t size = 0;

  // Compares by subtraction so that a huge offset plus length cannot wrap round. With size 100,
  // (96, 4) fits, (97, 4) does not, and (101, 0) fails before size - offset could underflow.
  bool Has(uint64_t offset, uint64_t length) const { return offset <= size && length <= size - offset; }
  // Font files are big-endian: bytes 01 02 read as 258.
  uint16_t U16(uint64_t at) const { return uint16_t(data[at] << 8 | data[at + 1]); }
  uint32_t U32(uint64_t at) const {
    return uint32_t(data[at]) << 24 | uint32_t(data[at + 1]) << 16 | uint32_t(data[at + 2]) << 8 | data[at + 3];
  }
  // The offset must already be known to be within the span, or the remaining size wraps to a huge
  // value.
  Span Sub(uint64_t offset) const { return {data + offset, size - offset}; }
};

// The spans are views into the caller's bytes and own nothing. kern and gpos stay empty when the
// font lacks them, which is allowed.
struct Tables {
  Span file, cmap, head, hhea, hmtx, maxp, loca, glyf;
  std::optional<Span> kern, gpos;
  int glyphCount = 0;
  int locaFormat = 0;
};

// Reads the directory without checks, so ReadTables calls it only after every record has been
// verified. With duplicate tags the first record wins.
std::optional<Span> FindTable(const Span& file, const char* tag) {
  const int count = file.U16(4);
  for (int i = 0; i < count; ++i) {
    const uint64_t record = 12 + 16 * uint64_t(i);
    if (std::equal(tag, tag + 4, file.data + record)) {
      const uint32_t offset = file.U32(record + 8), length = file.U32(record + 12);
      return Span{file.data + offset, length};
    }
  }
  return std::nullopt;
}

// The table directory and the tables every font needs; the spans are
// within the file once this is empty.
std::string ReadTables(const unsigned char* data, size_t size, Tables* t) {
  t->file = {data, size};
  const Span& f = t->file;
  if (!f.Has(0, 12)) return fmt::format("too short for a font ({} bytes)", size);
  const uint32_t version = f.U32(0);
  if (version == 0x74746366) return "a font collection (.ttc), not a single font";
  if (version == 0x4F54544F) return "an OpenType font with CFF outlines; only TrueType outlines are read";
  if (version != 0x00010000 && version != 0x74727565) return "not a TrueType font (unknown version in its header)";
  const int count = f.U16(4);
  // A 12 byte header is followed by 16 bytes a table, so 10 tables need 172 bytes.
  if (!f.Has(12, 16 * uint64_t(count)))
    return fmt::format("its table directory lists {} tables, more than the file holds", count);
  for (int i = 0; i < count; ++i) {
    const uint64_t record = 12 + 16 * uint64_t(i);
    const uint32_t offset = f.U32(record + 8), length = f.U32(record + 12);
    if (!f.Has(offset, length))
      return fmt::format("the table '{}' ({} bytes at byte {}) runs past the end of the file",
                         std::string(reinterpret_cast<const char*>(data + record), 4), length, offset);
  }
  // The minimum sizes cover the fixed fields that are later read without Has, such as the U16 at
  // 50 in head, at 34 in hhea and at 4 in maxp. Lengths that depend on the glyph count are left to
  // CheckMetrics.
  struct Need {
    const char* tag;
    Span* span;
    uint64_t minimum;
  } needs[] = {{"cmap", &t->cmap, 4}, {"head", &t->head, 54}, {"hhea", &t->hhea, 36}, {"hmtx", &t->hmtx, 4},
               {"maxp", &t->maxp, 6}, {"loca", &t->loca, 4},  {"glyf", &t->glyf, 0}};
  for (auto& need : needs) {
    auto found = FindTable(f, need.tag);
    if (!found) return fmt::format("it has no '{}' table", need.tag);
    if (found->size < need.minimum)
      return fmt::format("its '{}' table is {} bytes, too short for one", need.tag, found->size);
    *need.span = *found;
  }
  t->kern = FindTable(f, "kern");
  t->gpos = FindTable(f, "GPOS");
  t->glyphCount = t->maxp.U16(4);
  t->locaFormat = t->head.U16(50);
  return {};
}

// Establishes what CheckGlyph takes for granted: glyphCount + 1 locations exist, never decrease,
// stay inside glyf, and leave each glyph either empty or at least 10 bytes long.
std::string CheckMetrics(const Tables& t) {
  const int unitsPerEm = t.head.U16(18);
  if (unitsPerEm < 16 || unitsPerEm > 16384) return fmt::format("its em square of {} units is not usable", unitsPerEm);
  if (t.glyphCount == 0) return "it has no glyphs";
  const int longMetrics = t.hhea.U16(34);
  if (longMetrics == 0 || longMetrics > t.glyphCount)
    return fmt::format("its horizontal metrics count {} does not fit its {} glyphs", longMetrics, t.glyphCount);
  // The first longMetrics glyphs take 4 bytes each and the rest 2: 100 glyphs with 40 long entries
  // need 160 + 120 = 280 bytes.
  if (!t.hmtx.Has(0, 4 * uint64_t(longMetrics) + 2 * uint64_t(t.glyphCount - longMetrics)))
    return "its horizontal metrics (hmtx) are cut short";
  if (t.locaFormat > 1) return fmt::format("its glyph location format {} is unknown", t.locaFormat);
  const uint64_t entry = t.locaFormat == 0 ? 2 : 4;
  if (!t.loca.Has(0, entry * (uint64_t(t.glyphCount) + 1))) return "its glyph locations (loca) are cut short";
  uint64_t previous = 0;
  // The loop runs one past the last glyph because each entry also marks the end of the glyph
  // before it, which is why the short outline message names g - 1. The short format stores half
  // the offset, so 50 means byte 100.
  for (int g = 0; g <= t.glyphCount; ++g) {
    const uint64_t at = t.locaFormat == 0 ? uint64_t(t.loca.U16(entry * g)) * 2 : t.loca.U32(entry * g);
    if (at < previous || at > t.glyf.size)
      return fmt::format("the location of glyph {} lies outside its outlines (glyf)", g);
    if (g > 0 && at != previous && at - previous < 10) return fmt::format("glyph {} is too short for an outline", g - 1);
    previous = at;
  }
  return {};
}

// A missing table, one without subtables, or a first subtable of another kind passes, since no
// pairs are read from it.
std::string CheckKern(const Tables& t) {
  if (!t.kern) return {};
  const Span& k = *t.kern;
  // Only the first subtable is read, and only when it is horizontal.
  if (!k.Has(0, 4)) return "its kerning table (kern) is cut short";
  if (k.U16(2) < 1) return {};
  if (!k.Has(0, 18)) return "its kerning table (kern) is cut short";
  if (k.U16(8) != 1) return {};
  // Pairs start at byte 18 and take 6 bytes each, so 10 pairs need 78 bytes.
  if (!k.Has(18, 6 * uint64_t(k.U16(10)))) return "its kerning pairs (kern) run past the table";
  return {};
}

// The largest index a coverage table gives, or -1 when it gives none;
// nothing when the table does not fit.
std::optional<int> CoverageMaxIndex(const Span& gpos, uint64_t at) {
  if (!gpos.Has(at, 4)) return std::nullopt;
  const int format = gpos.U16(at), count = gpos.U16(at + 2);
  if (format == 1) {
    if (!gpos.Has(at + 4, 2 * uint64_t(count))) return std::nullopt;
    // A plain glyph list numbers its entries from 0, so an empty list gives -1.
    return count - 1;
  }
  if (format == 2) {
    if (!gpos.Has(at + 4, 6 * uint64_t(count))) return std::nullopt;
    int most = -1;
    for (int i = 0; i < count; ++i) {
      const uint64_t r = at + 4 + 6 * uint64_t(i);
      const int start = gpos.U16(r), end = gpos.U16(r + 2), first = gpos.U16(r + 4);
      // A range numbers its glyphs onwards from first: start 10, end 14, first 3 reaches index 7.
      // A reversed range covers nothing and is skipped.
      if (end >= start) most = std::max(most, first + end - start);
    }
    return most;
  }
  return -1;  // not read
}

// Format 1 holds one 2 byte class a glyph after a 6 byte header, format 2 holds 6 byte ranges
// after a 4 byte header.
bool ClassDefFits(const Span& gpos, uint64_t at) {
  if (!gpos.Has(at, 2)) return false;
  const int format = gpos.U16(at);
  if (format == 1) return gpos.Has(at, 6) && gpos.Has(at + 6, 2 * uint64_t(gpos.U16(at + 4)));
  if (format == 2) return gpos.Has(at, 4) && gpos.Has(at + 4, 6 * uint64_t(gpos.U16(at + 2)));
  return true;  // not read
}

// GPOS pair kerning, walked the way stb_truetype reads it.
std::string CheckGpos(const Tables& t) {
  // Each offset is relative to the structure holding it: the list to the table, a lookup to the
  // list, a subtable to its lookup, and coverage, pair sets and class definitions to the subtable.
  // Each level has to be checked before its own offsets are read.
  if (!t.gpos) return {};
  const Span& g = *t.gpos;
  const std::string bad = "its positioning table (GPOS) points outside itself";
  if (!g.Has(0, 4)) return bad;
  if (g.U16(0) != 1 || g.U16(2) != 0) return {};  // not read
  if (!g.Has(0, 10)) return bad;
  const uint64_t list = g.U16(8);
  if (!g.Has(list, 2)) return bad;
  const int lookups = g.U16(list);
  if (!g.Has(list + 2, 2 * uint64_t(lookups))) return bad;
  for (int i = 0; i < lookups; ++i) {
    const uint64_t lookup = list + g.U16(list + 2 + 2 * uint64_t(i));
    if (!g.Has(lookup, 6)) return bad;
    // Only lookups of type 2, pair adjustment, are examined; other types are passed over.
    if (g.U16(lookup) != 2) continue;
    const int subtables = g.U16(lookup + 4);
    if (!g.Has(lookup + 6, 2 * uint64_t(subtables))) return bad;
    for (int s = 0; s < subtables; ++s) {
      const uint64_t table = lookup + g.U16(lookup + 6 + 2 * uint64_t(s));
      if (!g.Has(table, 8)) return bad;
      const int format = g.U16(table);
      auto most = CoverageMaxIndex(g, table + g.U16(table + 2));
      if (!most) return bad;
      // Beyond this point each pair carries a single 2 byte value for its first glyph and none for
      // the second. The sizes below rest on that: 4 bytes a pair with the second glyph's number, 2
      // bytes a cell in the class matrix.
      if (*most < 0 || g.U16(table + 4) != 4 || g.U16(table + 6) != 0) continue;  // read no further
      if (format == 1) {
        if (!g.Has(table, 10)) return bad;
        const int pairSets = g.U16(table + 8);
        // The pair set of a covered glyph is looked up before its index is
        // compared with the count, so every covered index must have one.
        if (*most >= pairSets || !g.Has(table + 10, 2 * uint64_t(pairSets))) return bad;
        for (int p = 0; p < pairSets; ++p) {
          const uint64_t set = table + g.U16(table + 10 + 2 * uint64_t(p));
          if (!g.Has(set, 2) || !g.Has(set + 2, 4 * uint64_t(g.U16(set)))) return bad;
        }
      } else if (format == 2) {
        if (!g.Has(table, 16)) return bad;
        if (!ClassDefFits(g, table + g.U16(table + 8)) || !ClassDefFits(g, table + g.U16(table + 10))) return bad;
        // The matrix has one cell for each combination of classes: 20 by 30 classes need 1200
        // bytes after byte 16. The product is taken in 64 bits, so two large counts cannot
        // overflow.
        if (!g.Has(table + 16, 2 * uint64_t(g.U16(table + 12)) * g.U16(table + 14))) return bad;
      }
    }
  }
  return {};
}

// The character map stb_truetype picks: the last Unicode one it knows.
std::string CheckCmap(const Tables& t) {
  const Span& c = t.cmap;
  const int count = c.U16(2);
  if (!c.Has(4, 8 * uint64_t(count))) return "its character map (cmap) lists more encodings than it holds";
  std::optional<uint64_t> chosen;
  for (int i = 0; i < count; ++i) {
    const uint64_t record = 4 + 8 * uint64_t(i);
    const int platform = c.U16(record), encoding = c.U16(record + 2);
    // Later matches overwrite earlier ones, so only the final choice is checked; damage in another
    // encoding's subtable does not refuse the font.
    if (platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10))) chosen = c.U32(record + 4);
  }
  if (!chosen) return "its character map (cmap) has no Unicode encoding";
  const std::string bad = "its Unicode character map (cmap) is damaged";
  if (!c.Has(*chosen, 4)) return bad;
  // The subtable's length is not taken from its header: m runs to the end of cmap, and each format
  // below checks the part it needs.
  const Span m = c.Sub(*chosen);
  const int format = m.U16(0);
  switch (format) {
    case 0:
      return m.Has(0, 6) && m.U16(2) >= 6 && m.Has(0, m.U16(2)) ? std::string() : bad;
    case 6:
      return m.Has(0, 10) && m.Has(10, 2 * uint64_t(m.U16(8))) ? std::string() : bad;
    case 12:
    case 13:
      return m.Has(0, 16) && m.Has(16, 12 * uint64_t(m.U32(12))) ? std::string() : bad;
    case 4: {
      if (!m.Has(0, 14)) return bad;
      const int segments = m.U16(6) / 2;
      // After the 14 byte header come four arrays of 2 bytes a segment, with 2 bytes of padding
      // after the first.
      if (segments == 0 || !m.Has(14, 8 * uint64_t(segments) + 2)) return bad;
      // The binary search follows the header's search fields; they must be
      // the ones the segment count gives.
      int power = 1, selector = 0;
      // Finds the largest power of two not above the segment count. For 39 segments that is 32
      // with selector 5, leaving 7, and the header must hold 64, 5 and 14, as two of the fields
      // are stored doubled.
      while (power * 2 <= segments) {
        power *= 2;
        ++selector;
      }
      if (m.U16(8) / 2 != power || m.U16(10) != selector || m.U16(12) / 2 != segments - power) return bad;
      const uint64_t ends = 14, starts = 16 + 2 * uint64_t(segments), ranges = 16 + 6 * uint64_t(segments);
      for (int s = 0; s < segments; ++s) {
        const int start = m.U16(starts + 2 * s), end = m.U16(ends + 2 * s), offset = m.U16(ranges + 2 * s);
        // With offset 0 the glyph comes from the segment's delta alone and no array is read.
        if (offset == 0 || end < start) continue;
        // The offset counts from the position of its own field, and the array there needs one 2
        // byte entry for each code from start to end.
        if (!m.Has(ranges + 2 * uint64_t(s) + offset, 2 * (uint64_t(end - start) + 1))) return bad;
      }
      return {};
    }
    default:
      return fmt::format("its Unicode character map (cmap) is in format {}, which is not read", format);
  }
}

// A compound glyph met at this depth is refused, which also ends a glyph that contains itself,
// directly or through its parts.
constexpr int kMaxCompoundDepth = 6;

// Needs a font that passed CheckMetrics, because the location table and the first 10 bytes of an
// outline are read without Has.
bool CheckGlyph(const Tables& t, int glyph, int depth) {
  if (glyph < 0 || glyph >= t.glyphCount) return false;
  const uint64_t entry = t.locaFormat == 0 ? 2 : 4;
  auto location = [&](int g) {
    return t.locaFormat == 0 ? uint64_t(t.loca.U16(entry * g)) * 2 : uint64_t(t.loca.U32(entry * g));
  };
  const uint64_t start = location(glyph), end = location(glyph + 1);
  if (start == end) return true;  // empty (a space)
  const Span o{t.glyf.data + start, end - start};  // at least 10 bytes (CheckMetrics)
  // The count is signed: 0xFFFF reads as -1, and a negative value marks a compound glyph.
  const int contours = int16_t(o.U16(0));
  if (contours == 0) return true;
  if (contours > 0) {
    // The extra 2 bytes are the instruction length that follows the contour ends.
    if (!o.Has(10, 2 * uint64_t(contours) + 2)) return false;
    int previous = -1;
    for (int c = 0; c < contours; ++c) {
      const int last = o.U16(10 + 2 * uint64_t(c));
      if (last <= previous) return false;  // contours end in increasing order
      previous = last;
    }
    // The last contour's end is the highest point index, so the number of points is one more.
    const int points = previous + 1;
    uint64_t at = 10 + 2 * uint64_t(contours);
    at += 2 + uint64_t(o.U16(at));  // instructions
    uint64_t xBytes = 0, yBytes = 0;
    for (int p = 0; p < points;) {
      if (!o.Has(at, 1)) return false;
      const uint8_t flags = o.data[at++];
      int repeat = 1;
      if (flags & 8) {
        if (!o.Has(at, 1)) return false;
        repeat += o.data[at++];
      }
      repeat = std::min(repeat, points - p);  // flags stop at the last point
      // A coordinate takes 1 byte when its short bit is set, none when it repeats the previous
      // value, else 2. Flags 0x0A with a repeat byte of 3 describe 4 points, adding 4 bytes of x
      // and 8 of y.
      xBytes += uint64_t(repeat) * ((flags & 2) ? 1 : (flags & 16) ? 0 : 2);
      yBytes += uint64_t(repeat) * ((flags & 4) ? 1 : (flags & 32) ? 0 : 2);
      p += repeat;
    }
    // All x values and then all y values follow the flags, so one check of the sum covers both.
    return o.Has(at, xBytes + yBytes);
  }
  if (depth >= kMaxCompoundDepth) return false;
  uint64_t at = 10;
  while (true) {
    if (!o.Has(at, 4)) return false;
    const int flags = o.U16(at), part = o.U16(at + 2);
    if (!(flags & 2)) return false;  // parts placed by matching points are not read
    at += 4;
    // A part's size depends on its flags: word arguments take 4 bytes and byte arguments 2, then a
    // scale adds 2, 4 or 8. With flags 0x2B a record is 4 + 4 + 2 = 10 bytes, and bit 32 says
    // another follows.
    at += (flags & 2) ? ((flags & 1) ? 4 : 2) : 0;
    at += (flags & 8) ? 2 : (flags & 64) ? 4 : (flags & 128) ? 8 : 0;
    if (!o.Has(0, at)) return false;
    // The recursive call also range checks the part's glyph number.
    if (!CheckGlyph(t, part, depth + 1)) return false;
    if (!(flags & 32)) return true;
  }
}

}  // namespace

// ReadTables must come first, because the other checks read fixed fields on the strength of its
// minimum sizes. The first problem ends the work, so a font with several faults reports just one.
std::string CheckFontFile(const unsigned char* data, size_t size) {
  Tables t;
  std::string problem = ReadTables(data, size, &t);
  if (problem.empty()) problem = CheckMetrics(t);
  if (problem.empty()) problem = CheckCmap(t);
  if (problem.empty()) problem = CheckKern(t);
  if (problem.empty()) problem = CheckGpos(t);
  return problem;
}

// Repeats only ReadTables, not CheckMetrics, so the bytes must be the same ones CheckFontFile
// accepted.
bool CheckFontGlyph(const unsigned char* data, size_t size, int glyph) {
  Tables t;
  if (!ReadTables(data, size, &t).empty()) return false;
  return CheckGlyph(t, glyph, 0);
}

// Gives 0 when the tables cannot be read, which leaves no glyph index valid.
int FontGlyphCount(const unsigned char* data, size_t size) {
  Tables t;
  if (!ReadTables(data, size, &t).empty()) return 0;
  return t.glyphCount;
}

}  // namespace engine
