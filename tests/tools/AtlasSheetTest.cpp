// The sprite atlas both art generators write: the two packers, the colour
// bleed into transparent pixels, and the sheet's JSON and files.

#include "tools/vecart/AtlasSheet.h"
#include "tools/vecart/Image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
using vecart::AtlasSprite;
using vecart::Image;
using vecart::PixelRect;
using vecart::SheetLayout;

using Size = std::pair<int, int>;

// Each name takes the count of sprites made so far, so the first is "box0" and a failure message
// leads straight back to an entry of `sizes`.
std::vector<AtlasSprite> boxes(const std::vector<Size>& sizes) {
  std::vector<AtlasSprite> out;
  for (const auto& [w, h] : sizes) {
    AtlasSprite s;
    s.name = "box" + std::to_string(out.size());
    s.image = Image(w, h);
    out.push_back(std::move(s));
  }
  return out;
}

// Sizes from a fixed little generator: a mixed set like a real sheet's.
std::vector<Size> mixedSizes(int count) {
  // The fixed seed gives the same sequence on every run, and unsigned overflow wraps by
  // definition, so the arithmetic stays reproducible.
  std::vector<Size> out;
  uint32_t state = 12345;
  // Both bounds are included: for 3 and 130 the remainder runs from 0 to 127, giving 3 to 130. The
  // shift drops the lowest bits, which repeat after short periods in a generator of this kind.
  auto next = [&](int lo, int hi) {
    state = state * 1664525u + 1013904223u;
    return lo + static_cast<int>((state >> 8) % static_cast<uint32_t>(hi - lo + 1));
  };
  for (int i = 0; i < count; ++i) out.emplace_back(next(3, 130), next(3, 130));
  return out;
}

// Pairs the layout with the sprites by index, so a packer must report spots in input order even if
// it places the pictures in another.
PixelRect placed(const std::vector<AtlasSprite>& sprites, const SheetLayout& layout, size_t i) {
  return {layout.at[i].x, layout.at[i].y, sprites[i].image.width(), sprites[i].image.height()};
}

// Every picture lies on the sheet, and any two are at least `gap` apart.
void expectInsideAndApart(const std::vector<AtlasSprite>& sprites, const SheetLayout& layout, int gap) {
  // Fatal, because placed() indexes layout.at by sprite number.
  ASSERT_EQ(layout.at.size(), sprites.size());
  for (size_t a = 0; a < sprites.size(); ++a) {
    const PixelRect ra = placed(sprites, layout, a);
    EXPECT_TRUE(ra.x >= 0 && ra.y >= 0 && ra.x + ra.width <= layout.width && ra.y + ra.height <= layout.height)
        << sprites[a].name << " lies outside the " << layout.width << "x" << layout.height << " sheet";
    for (size_t b = a + 1; b < sprites.size(); ++b) {
      const PixelRect rb = placed(sprites, layout, b);
      // Clearance along one axis is enough. With a gap of 2, a picture 20 wide at x 0 allows a
      // neighbour from x 22 on; with a gap of 0, edges may touch. No gap is asked for between a
      // picture and the sheet's border.
      const bool apart = ra.x + ra.width + gap <= rb.x || rb.x + rb.width + gap <= ra.x ||
                         ra.y + ra.height + gap <= rb.y || rb.y + rb.height + gap <= ra.y;
      EXPECT_TRUE(apart) << sprites[a].name << " and " << sprites[b].name << " are closer than " << gap;
    }
  }
}

// The first row below every picture, or 0 when there are no sprites.
int usedHeight(const std::vector<AtlasSprite>& sprites, const SheetLayout& layout) {
  int used = 0;
  for (size_t i = 0; i < sprites.size(); ++i) used = std::max(used, layout.at[i].y + sprites[i].image.height());
  return used;
}

TEST(AtlasSheetSkyline, PacksWithoutOverlapOnAHeightCutToWhatIsUsed) {
  struct Case {
    const char* what;
    std::vector<Size> sizes;
    int width, height;  // 0: only the general properties are checked
  };
  const std::vector<Case> cases{
      {"one small picture", {{10, 10}}, 64, 16},
      // Sheets of the same area: the squarer one wins, the narrower one
      // (64x64 over 128x32) or the wider one (128x128 over 64x256).
      {"four squares", std::vector<Size>(4, {32, 32}), 64, 64},
      {"sixteen squares", std::vector<Size>(16, {32, 32}), 128, 128},
      {"exactly the sheet's width", {{64, 20}, {64, 20}}, 64, 48},
      {"a tall one beside small ones", {{20, 300}, {40, 40}, {40, 40}, {44, 10}, {10, 44}}, 0, 0},
      {"a mixed set", mixedSizes(60), 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<AtlasSprite> sprites = boxes(c.sizes);
    // The 2048 limits the sheet's side and 16 is the step for its height. This packer takes no
    // gap, hence the 0 in the next check.
    const SheetLayout layout = vecart::packSkyline(sprites, 2048, 16);
    expectInsideAndApart(sprites, layout, 0);
    const int used = usedHeight(sprites, layout);
    // Together with the inside check, these two lines pin the height to the used height rounded up
    // to a multiple of 16: 10 becomes 16, and two rows of 20 become 48.
    EXPECT_EQ(layout.height % 16, 0);
    EXPECT_LT(layout.height - used, 16) << "the sheet is taller than its pictures need";
    // Clearing the lowest set bit leaves nothing only when a single bit was set. Zero would pass
    // as well, but the inside check already rules out a sheet without width.
    EXPECT_EQ(layout.width & (layout.width - 1), 0) << layout.width << " is not a power of two";
    if (c.width > 0) {
      EXPECT_EQ(layout.width, c.width);
      EXPECT_EQ(layout.height, c.height);
    }
  }
}

TEST(AtlasSheetShelves, PacksGapApartOnTheSmallestPowerOfTwoSheet) {
  struct Case {
    const char* what;
    std::vector<Size> sizes;
    int width, height;
  };
  // Expected sheets are either square or half as high as wide. A fourth picture of 20 would end at
  // x 86, so it needs a second row, which can start at y 12 and end at 22, within 32. A height of
  // 40 exceeds 32 and calls for the square.
  const std::vector<Case> cases{
      // 20 + 2 + 20 + 2 + 20 = 64: the last one may touch the edge.
      {"one full row", {{20, 10}, {20, 10}, {20, 10}}, 64, 32},
      {"a second row in the half-height sheet", {{20, 10}, {20, 10}, {20, 10}, {20, 10}}, 64, 32},
      {"too tall for the half-height sheet", {{64, 40}}, 64, 64},
      {"too wide for 64", {{70, 10}}, 128, 64},
      {"a mixed set", mixedSizes(60), 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<AtlasSprite> sprites = boxes(c.sizes);
    // Here the gap comes before the largest side, while packSkyline takes the side first; both are
    // plain integers, so the compiler will not notice a swap.
    const SheetLayout layout = vecart::packShelves(sprites, 2, 2048);
    expectInsideAndApart(sprites, layout, 2);
    if (c.width > 0) {
      EXPECT_EQ(layout.width, c.width);
      EXPECT_EQ(layout.height, c.height);
    }
  }
}

// Only the 100 wide picture is too large, yet the message counts all sprites handed in. Both
// packers must give the same text.
TEST(AtlasSheetPacking, SaysHowManySpritesDoNotFit) {
  const std::vector<AtlasSprite> sprites = boxes({{10, 10}, {100, 10}});
  for (int packer = 0; packer < 2; ++packer) {
    try {
      // The limit of 64 is the last argument of one packer and the middle one of the other.
      packer == 0 ? vecart::packShelves(sprites, 2, 64) : vecart::packSkyline(sprites, 64, 16);
      ADD_FAILURE() << "a 100 wide picture was packed on a 64 wide sheet";
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()), "the 2 sprites do not fit on a 64x64 sheet");
    }
  }
}

using Rgba = std::array<uint8_t, 4>;

Rgba at(const Image& image, int x, int y) {
  const uint8_t* p = image.pixel(x, y);
  return {p[0], p[1], p[2], p[3]};
}

void set(Image& image, int x, int y, Rgba v) { std::copy(v.begin(), v.end(), image.pixel(x, y)); }

// The expected values fix three rules: neighbours are averaged without weighting by alpha,
// diagonal ones count, and a pixel filled in a pass does not feed others in that same pass.
TEST(ImageBleedColour, FillsTransparentPixelsRingByRingAndKeepsAlpha) {
  // Row 2 of a 5x5 picture: red, a gap, half-transparent blue. A transparent
  // pixel's own colour counts for nothing.
  Image image(5, 5);
  set(image, 1, 2, {255, 0, 0, 255});
  set(image, 3, 2, {0, 0, 255, 128});
  set(image, 2, 2, {9, 9, 9, 0});
  const Image before = image;

  image.bleedColour(1);
  // Half of 255 is cut to 127, and blue counts as fully as red despite its alpha of 128.
  EXPECT_EQ(at(image, 2, 2), (Rgba{127, 0, 127, 0})) << "between red and blue";
  EXPECT_EQ(at(image, 0, 2), (Rgba{255, 0, 0, 0}));
  // Touches blue only at a corner, (3,2) to (4,3).
  EXPECT_EQ(at(image, 4, 3), (Rgba{0, 0, 255, 0}));
  EXPECT_EQ(at(image, 4, 4), (Rgba{0, 0, 0, 0})) << "two pixels away: not reached by one pass";

  // Pixels filled by the first call still have alpha 0, so they are no starting points here;
  // reaching (4,4) takes both passes of this call.
  image.bleedColour(2);
  EXPECT_EQ(at(image, 4, 4), (Rgba{0, 0, 255, 0})) << "filled from the first ring";
  for (int y = 0; y < 5; ++y) {
    for (int x = 0; x < 5; ++x) {
      EXPECT_EQ(at(image, x, y)[3], at(before, x, y)[3]) << "alpha changed at " << x << "," << y;
      // Compared with the copy taken before either call, so a change made by the first one is
      // caught too.
      if (at(before, x, y)[3] > 0) {
        EXPECT_EQ(at(image, x, y), at(before, x, y)) << "visible pixel recoloured";
      }
    }
  }

  Image empty(3, 3);
  empty.bleedColour(4);
  EXPECT_EQ(empty.rgba(), Image(3, 3).rgba()) << "nothing visible to bleed from";
}

// The first sprite is a small cut-out of a large canvas, placed by its offset. The second carries
// a border: its 6x5 image is the 4x3 canvas plus a margin of 1 on each side. Its name holds a
// quote, a backslash and a control character, which JSON must escape.
std::vector<AtlasSprite> twoKindsOfSprite() {
  AtlasSprite trimmed;
  trimmed.name = "body";
  trimmed.image = Image(4, 3);
  trimmed.offsetX = 14;
  trimmed.offsetY = 140;
  trimmed.canvasWidth = trimmed.canvasHeight = 256;

  AtlasSprite bordered;
  bordered.name = "say \"hi\"\\\x01";
  bordered.image = Image(6, 5);
  bordered.margin = 1;
  bordered.canvasWidth = 4;
  bordered.canvasHeight = 3;
  bordered.areas = {{"screen", {1, 1, 2, 1}}, {"top", {0, 0, 4, 1}}};
  return {trimmed, bordered};
}

TEST(AtlasSheetJson, DescribesEachSpriteInTheGivenOrder) {
  // The rect leaves the margin out: the second sprite is placed at (10,0), but its rect starts at
  // (11,1) and measures 4x3 instead of 6x5. Areas stay relative to the canvas, and a sprite
  // without areas gets no such key.
  SheetLayout layout{32, 16, {{2, 3}, {10, 0}}};
  EXPECT_EQ(vecart::atlasJson(twoKindsOfSprite(), layout, "x.png"),
            "{\"image\": \"x.png\", \"sprites\": [\n"
            "  {\"name\": \"body\", \"rect\": [2, 3, 4, 3], \"offset\": [14, 140], \"canvas\": [256, 256]},\n"
            "  {\"name\": \"say \\\"hi\\\"\\\\\\u0001\", \"rect\": [11, 1, 4, 3], \"offset\": [0, 0], "
            "\"canvas\": [4, 3], \"areas\": {\"screen\": [1, 1, 2, 1], \"top\": [0, 0, 4, 1]}}\n"
            "]}\n");
  EXPECT_EQ(vecart::atlasJson({}, SheetLayout{64, 32, {}}, "empty.png"), "{\"image\": \"empty.png\", \"sprites\": [\n]}\n");
}

// Returns a path without creating it, which lets the file test show that writeAtlas makes the
// folders itself.
fs::path scratchDir(const std::string& name) {
  const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
  return fs::temp_directory_path() / (name + "_" + std::to_string(stamp));
}

// Binary mode keeps line endings untouched for the exact comparisons. A file that cannot be opened
// reads as an empty string.
std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The cast to an unsigned byte matters where char is signed: a byte of 0x80 or more would
// otherwise extend its sign over the bits already gathered. The caller makes sure that four bytes
// exist from `at`.
uint32_t bigEndian(const std::string& bytes, size_t at) {
  uint32_t v = 0;
  for (size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<uint8_t>(bytes[at + i]);
  return v;
}

TEST(AtlasSheetFiles, WritesThePictureAndItsJsonIntoANewFolder) {
  const fs::path root = scratchDir("atlas_sheet");
  const fs::path dir = root / "Sprites";
  const std::vector<AtlasSprite> sprites = twoKindsOfSprite();
  const SheetLayout layout{32, 16, {{2, 3}, {10, 0}}};
  vecart::writeAtlas(dir, "sheet", sprites, layout);

  EXPECT_EQ(readFile(dir / "sheet.atlas.json"), vecart::atlasJson(sprites, layout, "sheet.png"));
  const std::string png = readFile(dir / "sheet.png");
  // Guards the reads below, which go up to byte 23. The signature's first byte is not a letter, so
  // the text check starts at byte 1.
  ASSERT_GT(png.size(), 24u);
  EXPECT_EQ(png.substr(1, 3), "PNG");
  EXPECT_EQ(bigEndian(png, 16), 32u);  // the IHDR chunk's width and height
  EXPECT_EQ(bigEndian(png, 20), 16u);

  // A folder where the JSON should go: the message names that file.
  fs::remove(dir / "sheet.atlas.json");
  // A directory cannot be opened as an output file, so the write fails whatever the user's
  // permissions. The old file had to be removed first, since create_directory does not replace it.
  fs::create_directory(dir / "sheet.atlas.json");
  try {
    vecart::writeAtlas(dir, "sheet", sprites, layout);
    ADD_FAILURE() << "no error for an atlas JSON that cannot be written";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()), (dir / "sheet.atlas.json").string() + ": cannot write the file");
  }
  fs::remove_all(root);
}

TEST(AtlasSheetRender, PastesEachImageMarginIncludedAtItsSpot) {
  std::vector<AtlasSprite> sprites = boxes({{2, 2}, {3, 1}});
  set(sprites[0].image, 1, 1, {10, 20, 30, 255});
  set(sprites[1].image, 0, 0, {40, 50, 60, 70});
  // The second picture covers x 4 to 6 on row 2, so (7,3) lies outside both and must stay
  // transparent. Its alpha of 70 has to arrive unchanged, which shows that pixels are copied and
  // not blended.
  const Image sheet = vecart::renderSheet(sprites, SheetLayout{8, 4, {{0, 0}, {4, 2}}});
  ASSERT_EQ(sheet.width(), 8);
  ASSERT_EQ(sheet.height(), 4);
  EXPECT_EQ(at(sheet, 1, 1), (Rgba{10, 20, 30, 255}));
  EXPECT_EQ(at(sheet, 4, 2), (Rgba{40, 50, 60, 70}));
  EXPECT_EQ(at(sheet, 7, 3), (Rgba{0, 0, 0, 0}));
}

}  // namespace
