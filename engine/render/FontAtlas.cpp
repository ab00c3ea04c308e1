/*
 * Turns font outlines into pixels of one shared texture and answers text measurements from the
 * same font data. The constructor loads each style's file, sets up its Face, and then lays out a
 * fresh texture holding a corner mask and a white block. Measuring goes through the Face's caches
 * and never touches the texture. Glyph looks up a baked entry or, on a miss, checks the outline,
 * reserves space on the current shelf and writes coverage there. Growth keeps pixel positions but
 * changes the height UV divides by, so normalised coordinates must be computed after the glyphs
 * they belong to are baked.
 */
#include "engine/render/FontAtlas.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

#include "engine/assets/Image.h"
#include "engine/assets/ResourceStore.h"
#include "engine/render/FontFileCheck.h"

namespace engine {

namespace {
constexpr int kInitialWidth = 1024;
constexpr int kInitialHeight = 512;
constexpr int kMaxHeight = 4096;
// The corner mask is the top-left quarter of a disc of this radius, whose
// centre is the mask's bottom-right corner; the white block lies beyond it,
// so bilinear sampling at the disc's centre side only ever meets white.
constexpr int kMask = 64;
// The 64-pixel mask plus 8 more pixels of solid white to its right and below it.
constexpr int kReserved = 72;
// The gap between glyphs stays transparent, so linear filtering at a glyph's edge does not pick up
// its neighbour.
constexpr int kPadding = 1;

// Font files never change during a run; reading and checking them once per
// process keeps a test suite that starts many engines quick. Files given in
// memory (tests) are read each time.
std::shared_ptr<const std::vector<unsigned char>> ReadFontFile(const ResourceStore& store, const std::string& file,
                                                               std::string* problem) {
  static std::unordered_map<std::string, std::shared_ptr<const std::vector<unsigned char>>> cache;
  // A store without a root gives an empty key, which bypasses the cache on both lookup and
  // insertion. Failures are not cached either, so a file that was refused is read again next time.
  const std::string key = store.root().empty() ? std::string() : store.FullPath(file);
  if (!key.empty())
    if (auto it = cache.find(key); it != cache.end()) return it->second;
  FileRead read = store.Read(file);
  if (!read) {
    *problem = read.problem;
    return nullptr;
  }
  auto bytes = std::make_shared<std::vector<unsigned char>>(read.bytes.begin(), read.bytes.end());
  std::string wrong = CheckFontFile(bytes->data(), bytes->size());
  if (!wrong.empty()) {
    *problem = file + ": " + wrong;
    return nullptr;
  }
  if (!key.empty()) cache[key] = bytes;
  return bytes;
}
}  // namespace

struct FontAtlas::Face {
  // stbtt_fontinfo points into these bytes rather than copying them, so they must live as long as
  // info does.
  std::shared_ptr<const std::vector<unsigned char>> data;
  stbtt_fontinfo info{};
  float unitsPerEm = 2048;
  float ascent = 0.8f, descent = 0.2f;  // per em
  int glyphCount = 0;
  std::unordered_map<uint32_t, int> glyphIndex;
  std::unordered_map<int, bool> outlineUsable;
  // Every line measured asks again for the same few letters and pairs, and
  // a pair's kerning is a search through the font's tables each time.
  std::unordered_map<int, int> advance;
  std::unordered_map<uint64_t, int> kerning;

  // Maps anything without a usable glyph to index 0, so the result is a valid index for the metric
  // and outline calls. Values above the Unicode range are caught before the conversion to int.
  int GlyphIndex(uint32_t cp) {
    auto it = glyphIndex.find(cp);
    if (it != glyphIndex.end()) return it->second;
    int g = cp > 0x10FFFF ? 0 : stbtt_FindGlyphIndex(&info, int(cp));
    if (g < 0 || g >= glyphCount) g = 0;  // a character map pointing past the glyphs: the missing glyph
    glyphIndex.emplace(cp, g);
    return g;
  }
  bool OutlineUsable(int g) {
    auto it = outlineUsable.find(g);
    if (it != outlineUsable.end()) return it->second;
    bool usable = CheckFontGlyph(data->data(), data->size(), g);
    outlineUsable.emplace(g, usable);
    return usable;
  }
  int Advance(int g) {
    auto it = advance.find(g);
    if (it != advance.end()) return it->second;
    int width = 0, lsb = 0;
    stbtt_GetGlyphHMetrics(&info, g, &width, &lsb);
    advance.emplace(g, width);
    return width;
  }
  int Kerning(int left, int right) {
    // The left glyph takes the upper 32 bits, so the pairs (3, 5) and (5, 3) get different keys.
    const uint64_t key = uint64_t(uint32_t(left)) << 32 | uint32_t(right);
    auto it = kerning.find(key);
    if (it != kerning.end()) return it->second;
    int k = stbtt_GetGlyphKernAdvance(&info, left, right);
    kerning.emplace(key, k);
    return k;
  }
  // Pixels per font unit: at size 24 with 2048 units per em, an advance of 1024 units becomes 12
  // pixels.
  float Scale(float size) const { return size / unitsPerEm; }
};

FontAtlas::FontAtlas(const ResourceStore* store) {
  for (int style = 0; style < 2; ++style) {
    // This message stands only when there is no store; ReadFontFile overwrites it when it fails.
    std::string problem = std::string(kFontFiles[style]) + ": no asset folder to read it from";
    auto data = store ? ReadFontFile(*store, kFontFiles[style], &problem) : nullptr;
    if (!data) {
      problems_.push_back(problem);
      continue;
    }
    auto face = std::make_unique<Face>();
    face->data = data;
    if (!stbtt_InitFont(&face->info, data->data(), 0)) {
      problems_.push_back(std::string(kFontFiles[style]) + ": not a font that can be read");
      continue;
    }
    face->glyphCount = FontGlyphCount(data->data(), data->size());
    // The library returns 1 / unitsPerEm for a one-pixel em, so the reciprocal recovers the units.
    face->unitsPerEm = 1.0f / stbtt_ScaleForMappingEmToPixels(&face->info, 1.0f);
    int ascent, descent, gap;
    stbtt_GetFontVMetrics(&face->info, &ascent, &descent, &gap);
    face->ascent = float(ascent) / face->unitsPerEm;
    // The font stores descent as a negative number below the baseline; the sign is flipped to keep
    // it positive here.
    face->descent = float(-descent) / face->unitsPerEm;
    faces_[style] = std::move(face);
  }
  // Made even when no font loaded, because solid colours and rounded corners sample it too.
  texture_ = std::make_unique<Image>();
  ResetPixels(kInitialWidth, kInitialHeight);
}

FontAtlas::~FontAtlas() = default;

bool FontAtlas::hasFont(FontStyle style) const { return faces_[int(style)] != nullptr; }

void FontAtlas::ResetPixels(int width, int height) {
  atlasWidth_ = width;
  atlasHeight_ = height;
  std::vector<uint8_t> px(size_t(width) * size_t(height) * 4, 0);
  auto set = [&](int x, int y, uint8_t alpha) {
    uint8_t* p = &px[(size_t(y) * size_t(width) + size_t(x)) * 4];
    p[0] = p[1] = p[2] = 255;
    p[3] = alpha;
  };
  // Quarter disc, 4x4 samples a pixel.
  for (int y = 0; y < kReserved; ++y) {
    for (int x = 0; x < kReserved; ++x) {
      if (x >= kMask || y >= kMask) {
        set(x, y, 255);
        continue;
      }
      // Coverage is the share of 16 sample points inside the disc: 8 of 16 gives alpha 8 * 255 /
      // 16 = 127.
      int inside = 0;
      for (int sy = 0; sy < 4; ++sy)
        for (int sx = 0; sx < 4; ++sx) {
          float dx = float(kMask) - (float(x) + (float(sx) + 0.5f) / 4.0f);
          float dy = float(kMask) - (float(y) + (float(sy) + 0.5f) / 4.0f);
          if (dx * dx + dy * dy <= float(kMask * kMask)) ++inside;
        }
      set(x, y, uint8_t(inside * 255 / 16));
    }
  }
  texture_->Replace(width, height, std::move(px));
  shelfX_ = 0;
  // Glyph shelves start at row 73, below the reserved block across the full width.
  shelfY_ = kReserved + kPadding;
  shelfHeight_ = 0;
}

Vector2 FontAtlas::whiteUV() const {
  // Texel 68 lies in the middle of the white strip (64 to 71), so filtering around it meets only
  // white.
  return UV(float(kMask) + 4.0f, float(kMask) + 4.0f);
}

Rect FontAtlas::cornerMaskUV() const {
  Vector2 a = UV(0, 0), b = UV(float(kMask), float(kMask));
  return Rect::FromMinMax(a, b);
}

Vector2 FontAtlas::UV(float px, float py) const { return {px / float(atlasWidth_), py / float(atlasHeight_)}; }

float FontAtlas::Ascent(FontStyle style, float size) const {
  const Face* f = faces_[int(style)].get();
  return (f ? f->ascent : 0.8f) * size;
}

float FontAtlas::Descent(FontStyle style, float size) const {
  const Face* f = faces_[int(style)].get();
  return (f ? f->descent : 0.2f) * size;
}

float FontAtlas::Advance(FontStyle style, float size, uint32_t codepoint) const {
  Face* f = faces_[int(style)].get();
  // Without a font a space at size 20 is 6 pixels wide and any other character 11.
  if (!f) return codepoint == ' ' ? 0.3f * size : 0.55f * size;
  return float(f->Advance(f->GlyphIndex(codepoint))) * f->Scale(size);
}

float FontAtlas::Kerning(FontStyle style, float size, uint32_t left, uint32_t right) const {
  Face* f = faces_[int(style)].get();
  if (!f) return 0;
  return float(f->Kerning(f->GlyphIndex(left), f->GlyphIndex(right))) * f->Scale(size);
}

// Places a box on the current shelf, opening a new shelf when the row is full and doubling the
// height when the shelves run out. For example, with shelfX_ at 1000 a box 30 wide needs 1031
// columns, more than 1024, so it starts the next shelf. On false, x and y are left unset.
bool FontAtlas::Reserve(int width, int height, int* x, int* y) {
  if (width + kPadding > atlasWidth_) return false;
  if (shelfX_ + width + kPadding > atlasWidth_) {
    shelfY_ += shelfHeight_ + kPadding;
    shelfX_ = 0;
    shelfHeight_ = 0;
  }
  while (shelfY_ + height + kPadding > atlasHeight_) {
    if (atlasHeight_ >= kMaxHeight) return false;
    // Taller, with the same pixel positions: baked glyphs stay where they are.
    int newHeight = atlasHeight_ * 2;
    std::vector<uint8_t> px(size_t(atlasWidth_) * size_t(newHeight) * 4, 0);
    const auto& old = texture_->pixels();
    // The width is unchanged, so the old rows form an exact prefix of the taller buffer.
    std::copy(old.begin(), old.end(), px.begin());
    texture_->Replace(atlasWidth_, newHeight, std::move(px));
    atlasHeight_ = newHeight;
  }
  *x = shelfX_;
  *y = shelfY_;
  shelfX_ += width + kPadding;
  shelfHeight_ = std::max(shelfHeight_, height);
  return true;
}

const BakedGlyph& FontAtlas::Glyph(FontStyle style, int pixelSize, uint32_t codepoint) {
  // The clamp also keeps the size within its own bits of the key, between the codepoint and the
  // style.
  pixelSize = std::clamp(pixelSize, 1, 512);
  uint64_t key = (uint64_t(style) << 60) | (uint64_t(pixelSize) << 32) | codepoint;
  auto it = glyphs_.find(key);
  if (it != glyphs_.end()) return it->second;
  BakedGlyph glyph;
  Face* f = faces_[int(style)].get();
  const int g = f ? f->GlyphIndex(codepoint) : 0;
  if (f && codepoint != ' ' && codepoint != '\t' && f->OutlineUsable(g)) {
    float scale = f->Scale(float(pixelSize));
    int x0, y0, x1, y1;
    stbtt_GetGlyphBitmapBox(&f->info, g, scale, scale, &x0, &y0, &x1, &y1);
    // A bounding box far beyond the em square is damage, not a glyph.
    const int64_t w = int64_t(x1) - x0, h = int64_t(y1) - y0;
    // At most 511 pixels a side, so a glyph always fits an emptied atlas, if need be after it
    // grows.
    if (w > 0 && h > 0 && w < kInitialWidth / 2 && h < kInitialWidth / 2) {
      int ax = 0, ay = 0;
      if (!Reserve(w, h, &ax, &ay)) {
        // Full: start again empty. Layouts holding glyph positions see the
        // new generation and bake again.
        glyphs_.clear();
        ResetPixels(atlasWidth_, kInitialHeight);
        ++generation_;
        Reserve(w, h, &ax, &ay);
      }
      std::vector<unsigned char> coverage(size_t(w) * size_t(h));
      stbtt_MakeGlyphBitmap(&f->info, coverage.data(), int(w), int(h), int(w), scale, scale, g);
      // Fetched after Reserve, which may have replaced the pixel buffer.
      uint8_t* px = texture_->EditPixels();
      for (int yy = 0; yy < h; ++yy)
        for (int xx = 0; xx < w; ++xx) {
          uint8_t* p = px + (size_t(ay + yy) * size_t(atlasWidth_) + size_t(ax + xx)) * 4;
          p[0] = p[1] = p[2] = 255;
          p[3] = coverage[size_t(yy) * size_t(w) + size_t(xx)];
        }
      // left and top come from the bitmap box with y downwards, so top is negative for a glyph
      // rising above the baseline.
      glyph = {ax, ay, int(w), int(h), float(x0), float(y0)};
    }
  }
  // Empty results are stored too, so spaces and refused outlines are settled once. The map keeps
  // references valid across insertions, but a reference dies when a full atlas clears the map;
  // copy the glyph if it must outlast a later call.
  return glyphs_.emplace(key, glyph).first->second;
}

}  // namespace engine
