// libFuzzer target over picture loading: any bytes are refused at load with
// what is wrong, or give a picture whose size the header promised; decoding
// it gives that size or the one-pixel stand-in with a logged error, never a
// crash or a read outside the bytes.

#include <cstdint>
#include <string>

#include "engine/assets/Image.h"
#include "engine/core/Log.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Log::SetEcho(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::Image image;
  std::string problem;
  if (!image.SetEncoded(std::string(reinterpret_cast<const char*>(data), size), &problem)) {
    if (problem.empty()) fuzz::Finding("image", "a refusal without a reason");
    return 0;
  }
  const int width = image.width(), height = image.height();
  if (width <= 0 || height <= 0 || width > engine::Image::kMaxSide || height > engine::Image::kMaxSide)
    fuzz::Finding("image", "a header size outside the limits was accepted");
  // Large pictures within the limits are the decoder's business, not a
  // finding; they would only fill the fuzzer's memory limit.
  if (int64_t(width) * height > (int64_t(1) << 22)) return 0;
  image.EnsureDecoded();
  const size_t pixels = image.pixels().size();
  const bool stand_in = image.width() == 1 && image.height() == 1;
  if (!stand_in && (image.width() != width || image.height() != height))
    fuzz::Finding("image", "the decoded size differs from the header's");
  if (pixels != size_t(image.width()) * size_t(image.height()) * 4) fuzz::Finding("image", "pixels and size disagree");
  return 0;
}
