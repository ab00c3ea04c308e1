// libFuzzer target over the WAV reader: any bytes give a clip or a refusal
// that names the file, never a crash or a read outside the bytes; a clip's
// frame count matches its samples.

#include <cstdint>
#include <string_view>

#include "engine/audio/AudioClip.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string problem;
  auto clip = engine::AudioClip::DecodeWav(std::string_view(reinterpret_cast<const char*>(data), size), "audio/fuzz.wav",
                                           &problem);
  if (!clip) {
    if (problem.rfind("audio/fuzz.wav: ", 0) != 0) fuzz::Finding("wav", "a refusal that does not name the file: " + problem);
    return 0;
  }
  if (clip->frames() < 0 || clip->channels() < 1 || clip->channels() > 2 || clip->sampleRate() <= 0)
    fuzz::Finding("wav", "an impossible clip");
  volatile int64_t sum = 0;
  for (int64_t i = 0; i < clip->frames() * clip->channels(); ++i) sum = sum + clip->samples()[i];
  return 0;
}
