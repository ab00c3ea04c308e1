// Pictures decoded ahead of their first use, on threads a platform hands
// out, give what decoding on first use gives: the same pixels, and for a
// broken picture the same error naming the file. They decode one at a time,
// and the one wanted first never waits for the others. Once a texture holds
// a picture, its pixels are let go, and come back when wanted again.

#include <atomic>
#include <thread>

#include "engine/assets/Image.h"
#include "engine/render/TextureCache.h"
#include "tests/support/EngineFixture.h"

namespace {

class ImageDecodeTest : public testsupport::EngineTest {
 protected:
  // Each job on a thread of its own, as the desktop does; counts the jobs.
  engine::ThreadStarter Threads() {
    return [this](std::function<void()> work) -> engine::ThreadJoin {
      ++jobs;
      auto thread = std::make_shared<std::jthread>(std::move(work));
      return [thread] { thread->join(); };
    };
  }

  std::atomic<int> jobs = 0;
};

TEST_F(ImageDecodeTest, AheadOnAThreadOrOnFirstUseTheSamePixelsAndTheSameErrors) {
  std::vector<unsigned char> rgba(16 * 8 * 4);
  for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<unsigned char>(i * 7);
  const std::string good = Png(16, 8, rgba);
  // The layout is whole (so the file loads), the compressed data is not.
  std::string broken = good;
  const size_t idat = broken.find("IDAT");
  ASSERT_NE(idat, std::string::npos);
  broken[idat + 4] = '\0';  // the zlib header's first byte
  broken[idat + 5] = '\0';

  enum class Mode { OnFirstUse, AheadOnAThread, NoThreadToBeHad };
  std::string firstUseError;
  for (Mode mode : {Mode::OnFirstUse, Mode::AheadOnAThread, Mode::NoThreadToBeHad}) {
    SCOPED_TRACE(int(mode));
    RestartEngine();
    ClearLog();
    jobs = 0;
    if (mode == Mode::AheadOnAThread) {
      engine().resources().SetDecodeAhead(Threads());
      engine().resources().StartDecodingTheRest();  // as after the first frame
    }
    if (mode == Mode::NoThreadToBeHad)
      engine().resources().SetDecodeAhead([](std::function<void()>) { return engine::ThreadJoin(); });
    AddFile("Sprites/good.png", good);
    AddFile("Sprites/broken.png", broken);
    auto* image = engine().resources().Load<engine::Image>("Sprites/good.png");
    auto* bad = engine().resources().Load<engine::Image>("Sprites/broken.png");
    ASSERT_TRUE(image && bad);
    // One thread takes both in turn, or two if the first was done before
    // the second came.
    if (mode == Mode::AheadOnAThread) EXPECT_GE(jobs, 1);
    else EXPECT_EQ(jobs, 0);
    EXPECT_FALSE(image->decoded()) << "the size comes from the header; the pixels are taken on first use";
    EXPECT_EQ(image->width(), 16);
    EXPECT_EQ(image->pixels(), rgba);

    ExpectError("cannot decode the picture 'Sprites/broken.png'");
    EXPECT_EQ(bad->pixels(), (std::vector<uint8_t>{255, 0, 255, 255}));
    EXPECT_EQ(bad->width(), 1);
    std::vector<std::string> errors = LogTexts(engine::LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    if (mode == Mode::OnFirstUse) firstUseError = errors[0];
    EXPECT_EQ(errors[0], firstUseError);
  }
}

TEST_F(ImageDecodeTest, APictureNeverUsedOrReplacedWhileItDecodesGoesQuietly) {
  std::vector<unsigned char> rgba(64 * 64 * 4, 200);
  engine().resources().SetDecodeAhead(Threads());
  engine().resources().StartDecodingTheRest();
  AddFile("Sprites/unused.png", Png(64, 64, rgba));
  AddFile("Sprites/replaced.png", Png(64, 64, rgba));
  ASSERT_TRUE(engine().resources().Load<engine::Image>("Sprites/unused.png"));
  auto* replaced = engine().resources().Load<engine::Image>("Sprites/replaced.png");
  ASSERT_TRUE(replaced);
  replaced->Replace(1, 1, {1, 2, 3, 4});
  EXPECT_EQ(replaced->pixels(), (std::vector<uint8_t>{1, 2, 3, 4}));
  EXPECT_GE(jobs, 1);
  StopEngine();  // waits for the unused picture's decoding
  EXPECT_TRUE(LogTexts(engine::LogLevel::Error).empty());
}

// The threads are held back here until the test lets them run, as a busy
// machine might. Nothing is decoded in the queue before the first frame is
// shown; what that frame shows is decoded first, on a thread of its own;
// the rest after it, one at a time on one thread; a picture wanted before
// its turn is decoded by the main thread at once, waiting for none.
TEST_F(ImageDecodeTest, TheFirstFrameFirstThenTheRestInTurnAndAPictureWantedEarlyWaitsForNone) {
  std::vector<std::function<void()>> held;
  engine().resources().SetDecodeAhead([&](std::function<void()> work) -> engine::ThreadJoin {
    held.push_back(std::move(work));
    return [] {};
  });
  std::vector<std::vector<unsigned char>> rgba;
  std::vector<engine::Image*> images;
  for (int i = 0; i < 3; ++i) {
    rgba.emplace_back(8 * 8 * 4, static_cast<unsigned char>(40 * (i + 1)));
    AddFile("Sprites/p" + std::to_string(i) + ".png", Png(8, 8, rgba.back()));
    images.push_back(engine().resources().Load<engine::Image>("Sprites/p" + std::to_string(i) + ".png"));
    ASSERT_TRUE(images.back());
  }
  EXPECT_TRUE(held.empty()) << "the queue waits for the first frame";
  engine().resources().DecodeFirst(images[1]);
  ASSERT_EQ(held.size(), 1u) << "what the first frame shows, at once on a thread of its own";
  engine().resources().StartDecodingTheRest();
  ASSERT_EQ(held.size(), 2u) << "one thread for the rest";
  EXPECT_EQ(images[2]->pixels(), rgba[2]) << "wanted early, decoded here without waiting for any thread";
  held[1]();  // the queue's thread: the first, and the second, whose own thread has not run
  held[0]();  // finds it done
  for (int i = 0; i < 2; ++i) EXPECT_EQ(images[i]->pixels(), rgba[i]);
}

TEST_F(ImageDecodeTest, ATextureHoldsAPictureAloneAndItsPixelsComeBackWhenWanted) {
  struct Device : engine::TextureCache::Device {
    std::vector<std::vector<uint8_t>> uploads;
    uint64_t Make(int, int, const engine::Image&) override { return 1; }
    void Upload(uint64_t, int, int, const std::vector<uint8_t>& rgba) override { uploads.push_back(rgba); }
    void Free(uint64_t) override {}
  } device;
  // Half opaque white, half not: the white check reads the right texels
  // with the pixels gone.
  std::vector<unsigned char> rgba(4 * 2 * 4, 255);
  for (size_t i = 16; i < rgba.size(); ++i) rgba[i] = i % 4 == 3 ? 255 : 10;
  AddFile("Sprites/pic.png", Png(4, 2, rgba));
  AddFile("Sprites/edited.png", Png(4, 2, rgba));
  auto* picture = engine().resources().Load<engine::Image>("Sprites/pic.png");
  auto* edited = engine().resources().Load<engine::Image>("Sprites/edited.png");
  ASSERT_TRUE(picture && edited);
  engine::TextureCache cache(device);
  EXPECT_EQ(cache.TextureFor(picture), 1u);
  EXPECT_FALSE(picture->decoded()) << "the texture holds the pixels, the picture no longer";
  EXPECT_TRUE(picture->IsOpaqueWhite(3, 0));
  EXPECT_FALSE(picture->IsOpaqueWhite(0, 1));
  EXPECT_FALSE(picture->decoded()) << "the white check needs no pixels";
  const uint64_t revision = picture->revision();
  EXPECT_EQ(cache.TextureFor(picture), 1u);
  EXPECT_EQ(device.uploads.size(), 1u) << "no upload again for pixels let go";

  cache.Forget();  // a lost context: filled again from the PNG
  EXPECT_EQ(cache.TextureFor(picture), 1u);
  ASSERT_EQ(device.uploads.size(), 2u);
  EXPECT_EQ(device.uploads[1], rgba);
  EXPECT_EQ(picture->revision(), revision) << "the same pixels decoded again are no change";
  EXPECT_EQ(picture->pixels(), rgba);

  // Edited pixels cannot come from the PNG again: they stay.
  edited->EditPixels()[0] = 0;
  EXPECT_EQ(cache.TextureFor(edited), 1u);
  EXPECT_TRUE(edited->decoded());
  EXPECT_EQ(edited->pixels()[0], 0);
  EXPECT_FALSE(edited->IsOpaqueWhite(0, 0));
  EXPECT_TRUE(edited->IsOpaqueWhite(1, 0));
}

}  // namespace
