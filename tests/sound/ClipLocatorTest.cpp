// The correlator the sound check stands on: it must agree with the
// definition at every offset (block edges included), find a quiet clip
// under louder music, and not find it where it is not.

#include <cmath>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "tests/sound/ClipLocator.h"

using soundcheck::ClipLocator;

namespace {

// A fixed pseudo-random signal, so every run tests the same numbers.
std::vector<float> Noise(size_t n, uint32_t seed, float level) {
  std::vector<float> out(n);
  for (auto& s : out) {
    seed = seed * 1664525u + 1013904223u;
    s = level * (float(seed >> 8) / float(1u << 24) * 2.0f - 1.0f);
  }
  return out;
}

// Two slow tones, standing in for music.
std::vector<float> Tones(size_t n, float level) {
  std::vector<float> out(n);
  for (size_t i = 0; i < n; ++i)
    out[i] = level * float(0.6 * std::sin(0.031 * double(i)) + 0.4 * std::sin(0.0073 * double(i) + 1.0));
  return out;
}

double Direct(const std::vector<float>& x, const std::vector<float>& t, size_t k) {
  double dot = 0, xx = 0, tt = 0;
  for (size_t i = 0; i < t.size(); ++i) {
    dot += double(x[k + i]) * t[i];
    xx += double(x[k + i]) * x[k + i];
    tt += double(t[i]) * t[i];
  }
  return dot / std::sqrt(xx * tt);
}

TEST(ClipLocator, ScoresAgreeWithTheDefinitionAtEveryOffset) {
  // 40 samples of clip: blocks of 256 with a step of 217, so the 1000
  // offsets cross several block edges.
  const std::vector<float> clip = Noise(40, 7, 1.0f);
  const std::vector<float> recording = Noise(1039, 99, 0.5f);
  const std::vector<double> scores = ClipLocator(clip).Scores(recording);
  ASSERT_EQ(scores.size(), recording.size() - clip.size() + 1);
  for (size_t k = 0; k < scores.size(); ++k) ASSERT_NEAR(scores[k], Direct(recording, clip, k), 1e-6) << "offset " << k;
}

TEST(ClipLocator, FindsAQuietClipUnderLouderMusicAndNowhereElse) {
  const std::vector<float> clip = Noise(300, 3, 1.0f);
  std::vector<float> recording = Tones(20000, 0.5f);
  const std::vector<float> hiss = Noise(recording.size(), 5, 0.02f);
  for (size_t i = 0; i < recording.size(); ++i) recording[i] += hiss[i];
  // One copy at a third of the clip's level, one straddling the edge of the
  // correlation's first block (2048 - 300 + 1 = 1749).
  for (size_t at : {1700u, 12345u})
    for (size_t i = 0; i < clip.size(); ++i) recording[at + i] += 0.3f * clip[i];

  auto found = ClipLocator(clip).Find(recording, 0.5);
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0].offset, 1700u);
  EXPECT_EQ(found[1].offset, 12345u);
  for (auto& m : found) EXPECT_GT(m.score, 0.5);
  EXPECT_TRUE(ClipLocator(Noise(300, 4, 1.0f)).Find(recording, 0.5).empty()) << "a clip that was never played";
}

TEST(ClipLocator, SilenceScoresNothingAndAShortRecordingHasNoOffsets) {
  const std::vector<float> clip = Noise(50, 1, 1.0f);
  for (double s : ClipLocator(clip).Scores(std::vector<float>(500, 0.0f))) ASSERT_EQ(s, 0.0);
  EXPECT_TRUE(ClipLocator(clip).Scores(std::vector<float>(49, 0.1f)).empty());
  EXPECT_THROW(ClipLocator(std::vector<float>(10, 0.0f)), std::invalid_argument);
}

TEST(ClipLocator, MonoAveragesTheChannelsAndDecimateEachRun) {
  const float stereo[] = {1.0f, 0.0f, 0.5f, 0.5f, -1.0f, 1.0f};
  EXPECT_EQ(ClipLocator::Mono(stereo, 3), (std::vector<float>{0.5f, 0.5f, 0.0f}));
  // The tail that does not fill a run is dropped.
  EXPECT_EQ(ClipLocator::Decimate({1, 3, 5, 7, 9}, 2), (std::vector<float>{2, 6}));
}

}  // namespace
