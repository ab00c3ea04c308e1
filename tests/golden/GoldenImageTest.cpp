// The comparison behind the golden screenshots: a box filter that rounds,
// a tolerance whose edges are where the README says, and pictures that go
// to disk and come back unchanged.

#include <cstdio>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/golden/GoldenImage.h"

namespace fs = std::filesystem;
using golden::GoldenImage;

namespace {

// Builds an opaque picture of one colour. The loop appends four bytes per pixel, w * h times, so
// the buffer has the size that Pixel() indexes into.
GoldenImage Flat(int w, int h, uint8_t r, uint8_t g, uint8_t b) {
  std::vector<uint8_t> px;
  for (int i = 0; i < w * h; ++i) px.insert(px.end(), {r, g, b, 255});
  return GoldenImage(w, h, px);
}

// Returns a copy with one channel of one pixel shifted. The index counts pixels row by row. The
// sum is narrowed to a byte, so the caller keeps it within 0 to 255: 255 with a delta of 9 would
// wrap to 8.
GoldenImage WithPixel(GoldenImage image, int index, int channel, int delta) {
  std::vector<uint8_t> px = image.rgba();
  px[size_t(index) * 4 + size_t(channel)] = uint8_t(int(px[size_t(index) * 4 + size_t(channel)]) + delta);
  return GoldenImage(image.width(), image.height(), px);
}

TEST(GoldenImage, DownscaleAveragesEachBlockRoundingToNearest) {
  // 4x2 picture, two 2x2 blocks: red values 0,255,255,0 (127.5 -> 128) and
  // 10,11,10,11 (10.5 -> 11); green 1,2,3,4 (2.5 -> 3) in the first block.
  std::vector<uint8_t> px = {
      0,   1, 0, 255, 255, 2, 0, 255, 10, 0, 0, 255, 11, 0, 0, 255,
      255, 3, 0, 255, 0,   4, 0, 255, 10, 0, 0, 255, 11, 0, 0, 255,
  };
  GoldenImage small = GoldenImage(4, 2, px).Downscaled(2);
  ASSERT_EQ(small.width(), 2);
  ASSERT_EQ(small.height(), 1);
  EXPECT_EQ(small.Pixel(0, 0)[0], 128);
  EXPECT_EQ(small.Pixel(0, 0)[1], 3);
  EXPECT_EQ(small.Pixel(0, 0)[3], 255);
  EXPECT_EQ(small.Pixel(1, 0)[0], 11);
  // Three divides neither 4 nor 2, so no whole blocks can be formed.
  EXPECT_THROW(GoldenImage(4, 2, px).Downscaled(3), std::invalid_argument);
}

struct ToleranceCase {
  const char* what;
  int changedPixels;  // of 1000, each changed in one channel by delta
  int delta;
  bool within;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of its raw
// bytes.
void PrintTo(const ToleranceCase& c, std::ostream* os) { *os << c.what; }

class GoldenTolerance : public ::testing::TestWithParam<ToleranceCase> {};

TEST_P(GoldenTolerance, CountsPixelsBeyondTheChannelLimitAgainstTheShare) {
  const ToleranceCase& c = GetParam();
  GoldenImage expected = Flat(40, 25, 100, 150, 200);  // 1000 pixels: 0.5% is 5
  GoldenImage actual = expected;
  // Steps of seven keep the changed pixels distinct: the largest count, 142, ends at index 987 of
  // 1000. Channel and sign rotate with i, so a comparison that looked at one channel, or only at
  // increases, would miscount.
  for (int i = 0; i < c.changedPixels; ++i) actual = WithPixel(actual, i * 7, i % 3, i % 2 ? -c.delta : c.delta);
  auto d = GoldenImage::Compare(expected, actual, GoldenImage::Tolerance{8, 0.005});
  EXPECT_EQ(d.Within(GoldenImage::Tolerance{8, 0.005}), c.within) << c.what << ": " << d.beyond << " beyond";
  EXPECT_EQ(d.largest, c.changedPixels ? c.delta : 0) << c.what;
}

// The limits are inclusive. 1000 / 7 gives 142 pixels off by 8, none of them beyond; five pixels
// off by 9 make a share of exactly 0.005 and pass, six make 0.006 and fail. The far-off pixel goes
// from 100 to 250, which still fits a byte.
INSTANTIATE_TEST_SUITE_P(Cases, GoldenTolerance,
                         ::testing::Values(ToleranceCase{"identical", 0, 0, true},
                                           ToleranceCase{"every pixel off by exactly the limit", 1000 / 7, 8, true},
                                           ToleranceCase{"five pixels just beyond: the share's edge", 5, 9, true},
                                           ToleranceCase{"six pixels just beyond", 6, 9, false},
                                           ToleranceCase{"one pixel far off", 1, 150, true}));

TEST(GoldenImage, DifferentSizesNeverMatch) {
  // This tolerance would accept two pictures of equal size whatever their colours, so only the
  // size can make the match fail.
  auto d = GoldenImage::Compare(Flat(4, 4, 0, 0, 0), Flat(4, 8, 0, 0, 0), GoldenImage::Tolerance{255, 1.0});
  EXPECT_TRUE(d.sizeMismatch);
  EXPECT_FALSE(d.Within(GoldenImage::Tolerance{255, 1.0}));
}

TEST(GoldenImage, DiffMarksOnlyThePixelsBeyondInRed) {
  GoldenImage expected = Flat(3, 1, 0, 0, 255);
  // Blue drops to 246 in pixel 1, a difference of 9 and beyond the limit. In pixel 2 it drops to
  // 247, a difference of exactly 8, which must stay grey like the untouched pixel 0.
  GoldenImage actual = WithPixel(WithPixel(expected, 1, 2, -9), 2, 2, -8);
  GoldenImage diff = GoldenImage::DiffImage(expected, actual, GoldenImage::Tolerance{8, 0.0});
  const uint8_t* beyond = diff.Pixel(1, 0);
  EXPECT_EQ((std::vector<int>{beyond[0], beyond[1], beyond[2]}), (std::vector<int>{255, 0, 0}));
  for (int x : {0, 2}) {
    const uint8_t* same = diff.Pixel(x, 0);
    EXPECT_EQ(same[0], same[1]) << "pixel " << x << " should be grey";
    EXPECT_EQ(same[1], same[2]) << "pixel " << x << " should be grey";
  }
}

TEST(GoldenImage, PngRoundTripsAndABrokenFileIsNamed) {
  // The process id keeps test processes that run at the same time out of each other's directory.
  const fs::path dir = fs::temp_directory_path() / ("mm-golden-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  // Pixel 7 of a picture five wide is column 2 of row 1. Its red becomes 210, so the picture is
  // not uniform and misplaced pixels would show.
  GoldenImage picture = WithPixel(Flat(5, 3, 10, 20, 30), 7, 0, 200);
  std::string problem;
  ASSERT_TRUE(picture.Write((dir / "a.png").string(), &problem)) << problem;
  GoldenImage back;
  ASSERT_TRUE(GoldenImage::Read((dir / "a.png").string(), &back, &problem)) << problem;
  EXPECT_EQ(back.width(), 5);
  EXPECT_EQ(back.rgba(), picture.rgba());

  // The temporary stream is destroyed at the end of the statement, which flushes and closes the
  // file before it is read.
  std::ofstream((dir / "broken.png").string()) << "not a picture";
  EXPECT_FALSE(GoldenImage::Read((dir / "broken.png").string(), &back, &problem));
  EXPECT_NE(problem.find("broken.png"), std::string::npos) << problem;
  // The problem string still holds the previous failure, so finding the new name below shows that
  // it was written again.
  EXPECT_FALSE(GoldenImage::Read((dir / "missing.png").string(), &back, &problem));
  EXPECT_NE(problem.find("missing.png"), std::string::npos) << problem;
  fs::remove_all(dir);
}

}  // namespace
