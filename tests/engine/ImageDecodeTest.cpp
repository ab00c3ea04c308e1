// Pictures decoded ahead of their first use, on threads a platform hands
// out, give what decoding on first use gives: the same pixels, and for a
// broken picture the same error naming the file.

#include <atomic>
#include <thread>

#include "engine/assets/Image.h"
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
    if (mode == Mode::AheadOnAThread) engine().resources().SetDecodeAhead(Threads());
    if (mode == Mode::NoThreadToBeHad)
      engine().resources().SetDecodeAhead([](std::function<void()>) { return engine::ThreadJoin(); });
    AddFile("Sprites/good.png", good);
    AddFile("Sprites/broken.png", broken);
    auto* image = engine().resources().Load<engine::Image>("Sprites/good.png");
    auto* bad = engine().resources().Load<engine::Image>("Sprites/broken.png");
    ASSERT_TRUE(image && bad);
    EXPECT_EQ(jobs, mode == Mode::AheadOnAThread ? 2 : 0);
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
  AddFile("Sprites/unused.png", Png(64, 64, rgba));
  AddFile("Sprites/replaced.png", Png(64, 64, rgba));
  ASSERT_TRUE(engine().resources().Load<engine::Image>("Sprites/unused.png"));
  auto* replaced = engine().resources().Load<engine::Image>("Sprites/replaced.png");
  ASSERT_TRUE(replaced);
  replaced->Replace(1, 1, {1, 2, 3, 4});
  EXPECT_EQ(replaced->pixels(), (std::vector<uint8_t>{1, 2, 3, 4}));
  EXPECT_EQ(jobs, 2);
  StopEngine();  // waits for the unused picture's decoding
  EXPECT_TRUE(LogTexts(engine::LogLevel::Error).empty());
}

}  // namespace
