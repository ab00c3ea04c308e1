#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Rect.h"

namespace engine {

class Image;
class ResourceStore;

enum class FontStyle { Regular, Bold };

// A glyph baked into the atlas at one pixel size.
struct BakedGlyph {
  int x = 0, y = 0, width = 0, height = 0;  // pixels in the atlas (0 size: nothing to draw)
  float left = 0, top = 0;                  // bitmap offset from the pen on the baseline
};

// DejaVu Sans and DejaVu Sans Bold, measured exactly at any size and baked
// with stb_truetype on demand into one RGBA texture (white, coverage in
// alpha). The same texture holds a white block for solid colours and a
// quarter-disc mask for rounded corners, so most of the UI draws from it.
// The fonts are assets (fonts/DejaVuSans.ttf, fonts/DejaVuSans-Bold.ttf,
// copied into the staged assets at build time). A font file is checked
// whole (its table directory, every table's bounds, the character map, the
// glyph locations) before stb_truetype sees it, and every outline before it
// is baked. Without a usable font texts still lay out (with rough metrics)
// and appear in the draw list, but draw no glyphs; problems() says why.
class FontAtlas {
 public:
  static constexpr const char* kFontFiles[2] = {"fonts/DejaVuSans.ttf", "fonts/DejaVuSans-Bold.ttf"};

  // No store: no fonts.
  explicit FontAtlas(const ResourceStore* store = nullptr);
  ~FontAtlas();
  FontAtlas(const FontAtlas&) = delete;
  FontAtlas& operator=(const FontAtlas&) = delete;

  Image* texture() const { return texture_.get(); }
  bool hasFont(FontStyle style) const;
  // What made a font unusable, one line a file ("fonts/DejaVuSans.ttf: ...").
  const std::vector<std::string>& problems() const { return problems_; }

  // Checks that bytes are a TrueType font stb_truetype can read safely:
  // empty when they are, else what is wrong.
  static std::string CheckFontFile(const std::vector<unsigned char>& bytes);

  // Normalised coordinates of a white texel, and of the corner mask (the
  // quarter disc whose full-coverage corner is at (u1, v1) - the disc's centre).
  Vector2 whiteUV() const;
  Rect cornerMaskUV() const;

  // Metrics in pixels for a font size (the em height).
  float Ascent(FontStyle style, float size) const;
  float Descent(FontStyle style, float size) const;  // positive, below the baseline
  float Advance(FontStyle style, float size, uint32_t codepoint) const;
  float Kerning(FontStyle style, float size, uint32_t left, uint32_t right) const;

  // The glyph at a whole pixel size, baked on first use. Fills the atlas
  // row by row; when full it grows (the texture's revision changes).
  const BakedGlyph& Glyph(FontStyle style, int pixelSize, uint32_t codepoint);

  // Changes only when baked glyphs move (the atlas was cleared because it
  // filled up); layouts that kept BakedGlyph positions must bake again.
  uint64_t generation() const { return generation_; }

  // Pixel to normalised texture coordinates.
  Vector2 UV(float px, float py) const;

 private:
  struct Face;
  bool Reserve(int width, int height, int* x, int* y);
  void ResetPixels(int width, int height);

  std::unique_ptr<Face> faces_[2];
  std::unique_ptr<Image> texture_;
  int atlasWidth_ = 0, atlasHeight_ = 0;
  int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
  uint64_t generation_ = 1;
  std::map<uint64_t, BakedGlyph> glyphs_;
  std::vector<std::string> problems_;
};

}  // namespace engine
