// What the engine does when memory runs out. A program of its own, since it
// replaces the global operator new for everything it runs: the replacement
// refuses requests from a set size on, while a test asks it to, and is
// malloc and free otherwise (the sanitizers still see every allocation).

#include <atomic>
#include <cstdlib>
#include <future>
#include <new>

#include <gtest/gtest.h>

#include "engine/assets/Image.h"
#include "tests/support/EngineFixture.h"

namespace {

std::atomic<size_t> refuseFrom{0};  // 0: nothing is refused

void* Allocate(size_t size) {
  const size_t limit = refuseFrom.load();
  if (limit != 0 && size >= limit) throw std::bad_alloc();
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}

}  // namespace

void* operator new(size_t size) { return Allocate(size); }
void* operator new[](size_t size) { return Allocate(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept {
  try {
    return Allocate(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace {

class OutOfMemoryTest : public testsupport::EngineTest {
 protected:
  void TearDown() override {
    refuseFrom = 0;
    testsupport::EngineTest::TearDown();
  }
};

// A picture whose pixels find no memory is a failure like a broken file:
// the error names it, and it is the 1x1 stand-in, never a picture of its
// full size with no pixels behind it. On first use and ahead on a thread.
TEST_F(OutOfMemoryTest, APictureWithNoMemoryForItsPixelsIsTheStandInNotAnEmptyPicture) {
  constexpr int kSide = 512;
  const std::string png = ClearPng(kSide, kSide);
  for (bool ahead : {false, true}) {
    SCOPED_TRACE(ahead ? "ahead on a thread" : "on first use");
    RestartEngine();
    if (ahead)
      engine().resources().SetDecodeAhead([](std::function<void()> work) -> engine::ThreadJoin {
        auto done = std::make_shared<std::future<void>>(std::async(std::launch::async, std::move(work)));
        return [done] { done->get(); };
      });
    ExpectError("cannot decode the picture 'Sprites/big.png': there is not enough memory for its 512 x 512 pixels");
    refuseFrom = size_t(kSide) * kSide * 4;
    AddFile("Sprites/big.png", png);
    auto* image = engine().resources().Load<engine::Image>("Sprites/big.png");
    ASSERT_NE(image, nullptr);
    try {
      image->EnsureDecoded();
    } catch (const std::bad_alloc&) {
      ADD_FAILURE() << "the decoding let the failure out";
    }
    refuseFrom = 0;
    EXPECT_EQ(image->pixels().size(), size_t(image->width()) * size_t(image->height()) * 4);
    EXPECT_EQ(image->width(), 1);
    EXPECT_EQ(image->pixels(), (std::vector<uint8_t>{255, 0, 255, 255}));
  }
}

}  // namespace
