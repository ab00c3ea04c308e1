/*
 * Drives AudioMixer directly, with no engine around it: a test assigns a clip to a channel, starts
 * it, pulls blocks of frames and compares the samples with values worked out by hand. The output
 * runs at 44100 Hz in interleaved stereo, so a 22050 Hz clip moves half a clip frame per output
 * frame. The state under test is the channel's position and volume and the mixer's limiter gain.
 * These carry over from one block to the next, so the order and size of the Mix calls matter.
 */
#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"

// The mixer on its own: resampling, the exact end of a clip, loops, ramps and
// the output stage.

namespace {

using engine::AudioClip;
using engine::AudioMixer;

// One step of a 16-bit sample on the float scale, so a sample of 16384 is expected to come out as
// 0.5.
constexpr float kUnit = 1.0f / 32768.0f;

// Left samples stand at index 2 * i and right ones at 2 * i + 1, hence two floats per frame.
std::vector<float> MixFrames(AudioMixer& mixer, int frames) {
  std::vector<float> out(size_t(frames) * 2, 123.0f);  // Mix overwrites, never adds to old data
  mixer.Mix(out.data(), frames);
  return out;
}

// The mixer is handed the channel's address, so what a test later sets on the channel takes effect
// in the next Mix.
struct Fixture {
  AudioMixer mixer;
  AudioMixer::Channel channel;
  Fixture() { mixer.Add(&channel); }
};

TEST(AudioMixerTest, ResamplesLinearlyAndEndsOnTheLastFrameOfAClip) {
  AudioClip clip("ramp", 22050, 1, {0, 1000, 2000, 3000});
  Fixture f;
  f.channel.Assign(&clip);
  f.channel.Play();
  // Output frame 1 falls at clip position 0.5, midway between 0 and 1000, which gives 500. Seven
  // frames leave the position at 3.5.
  auto out = MixFrames(f.mixer, 7);
  const float expected[] = {0, 500, 1000, 1500, 2000, 2500, 3000};
  for (int i = 0; i < 7; ++i) {
    EXPECT_FLOAT_EQ(out[2 * i], expected[i] * kUnit) << i;
    EXPECT_FLOAT_EQ(out[2 * i + 1], expected[i] * kUnit) << "mono goes to both sides, frame " << i;
  }
  EXPECT_TRUE(f.channel.isPlaying()) << "half a clip frame is still to play";
  // Position 3.5 has no following frame to blend with, so 3000 is held. The next step reaches 4,
  // the clip's length, and the rest of the block is silent.
  out = MixFrames(f.mixer, 3);
  EXPECT_FLOAT_EQ(out[0], 3000 * kUnit) << "the last frame holds rather than falling to silence";
  EXPECT_EQ(out[2], 0.0f);
  EXPECT_FALSE(f.channel.isPlaying());
  EXPECT_EQ(f.channel.Time(), 0.0) << "a finished clip reads as rewound";
}

TEST(AudioMixerTest, ALoopLeadsFromItsLastFrameIntoItsFirst) {
  AudioClip clip("ramp", 22050, 1, {0, 1000, 2000, 3000});
  Fixture f;
  f.channel.loop = true;
  f.channel.Assign(&clip);
  f.channel.Play();
  // Frame 7 is at position 3.5, between the last sample 3000 and the first sample 0, hence 1500.
  // Frame 19 is at 9.5, which is 1.5 after two loops, and there 1500 comes from 1000 and 2000.
  auto out = MixFrames(f.mixer, 20);
  EXPECT_FLOAT_EQ(out[2 * 7], 1500 * kUnit);
  EXPECT_FLOAT_EQ(out[2 * 8], 0.0f);
  EXPECT_FLOAT_EQ(out[2 * 19], 1500 * kUnit);
  EXPECT_TRUE(f.channel.isPlaying());
  EXPECT_DOUBLE_EQ(f.channel.Time(), 2.0 / 22050) << "20 output frames = 10 clip frames = 2 past one loop of 4";
}

TEST(AudioMixerTest, StereoAtTheOutputRatePassesThrough) {
  AudioClip clip("lr", 44100, 2, {100, -100, 200, -200, 300, -300});
  Fixture f;
  f.channel.Assign(&clip);
  f.channel.Play();
  auto out = MixFrames(f.mixer, 3);
  EXPECT_FLOAT_EQ(out[0], 100 * kUnit);
  EXPECT_FLOAT_EQ(out[1], -100 * kUnit);
  EXPECT_FLOAT_EQ(out[4], 300 * kUnit);
  EXPECT_FLOAT_EQ(out[5], -300 * kUnit);
  EXPECT_FALSE(f.channel.isPlaying());
}

TEST(AudioMixerTest, AdvancingInSmallBlocksMatchesOneLargeBlockExactly) {
  // The first two rates step by exact binary fractions (0.25 and 0.5). The other two do not, so
  // rounding that depended on the block size would show up there.
  for (int rate : {11025, 22050, 32000, 48000}) {
    SCOPED_TRACE(rate);
    std::vector<int16_t> samples(1000);
    // Repeatable noise between -10000 and 9999. Neighbouring samples lie far apart, so even a
    // small error in position changes the output.
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = int16_t(int64_t(i * 7919 % 20000) - 10000);
    AudioClip clip("noise", rate, 1, samples);
    Fixture whole, pieces;
    for (Fixture* f : {&whole, &pieces}) {
      f->channel.loop = true;
      f->channel.Assign(&clip);
      f->channel.Play();
    }
    auto big = MixFrames(whole.mixer, 3000);
    std::vector<float> joined;
    // The blocks add up to 3000 frames, the same as the single large one.
    for (int block : {1, 499, 1000, 7, 1493}) {
      auto part = MixFrames(pieces.mixer, block);
      joined.insert(joined.end(), part.begin(), part.end());
    }
    EXPECT_EQ(big, joined);
    EXPECT_EQ(whole.channel.main.position, pieces.channel.main.position);
  }
}

TEST(AudioMixerTest, AVolumeChangeRampsAcrossTheNextBlock) {
  AudioClip clip("level", 44100, 1, std::vector<int16_t>(1000, 16384));
  Fixture f;
  f.channel.Assign(&clip);
  f.channel.Play();
  // Lets a block pass at full volume first, so the ramp below has a known starting level of 0.5.
  MixFrames(f.mixer, 100);
  f.channel.volume = 0.0f;
  auto out = MixFrames(f.mixer, 100);
  EXPECT_NEAR(out[0], 0.5f, 0.01f) << "no jump at the start of the block";
  EXPECT_NEAR(out[2 * 99], 0.0f, 0.01f);
  for (int i = 1; i < 100; ++i) ASSERT_LE(out[2 * i], out[2 * (i - 1)]);
  out = MixFrames(f.mixer, 10);
  EXPECT_EQ(out[0], 0.0f);
  EXPECT_TRUE(f.channel.isPlaying()) << "silence is not an end";
}

// Sources add up; where they would pass full scale the limiter turns the
// whole mix down just enough, and lets it back up once they are quieter.
TEST(AudioMixerTest, SourcesAddUpAndTheLimiterKeepsTheMixBelowFullScale) {
  AudioClip loud("loud", 44100, 1, std::vector<int16_t>(4410, 32767));
  // Two seconds long, so it outlasts the loud clips and the one-second recovery that follows.
  AudioClip quiet("quiet", 44100, 1, std::vector<int16_t>(88200, 8192));
  AudioMixer mixer;
  AudioMixer::Channel a, b, c;
  for (auto* ch : {&a, &b}) {
    mixer.Add(ch);
    ch->Assign(&loud);
    ch->Play();
  }
  mixer.Add(&c);
  c.Assign(&quiet);
  c.Play();
  // Two full-scale sources and a quarter: 2.25 before the limiter.
  auto out = MixFrames(mixer, 4410);
  float peak = 0;
  for (float v : out) peak = std::max(peak, std::fabs(v));
  EXPECT_FLOAT_EQ(peak, AudioMixer::kLimiterCeiling);
  EXPECT_LT(peak, 1.0f);
  EXPECT_NEAR(out[0], out[1], 1e-7f) << "both sides are turned down alike";
  // Bringing 2.25 below 1.0 takes a gain of about 0.44.
  EXPECT_LT(mixer.limiterGain(), 0.5f);
  // The loud clips have ended; a second later the quiet one is heard
  // at its own level again.
  MixFrames(mixer, 44100);
  out = MixFrames(mixer, 10);
  EXPECT_NEAR(out[0], 8192 * kUnit, 1e-4f);
  EXPECT_NEAR(mixer.limiterGain(), 1.0f, 1e-3f);
  // Below the ceiling nothing is changed, and the master volume scales.
  mixer.SetMasterVolume(0.5f);
  // 0.5 times 8192 is 4096, already reached at the first sample of the block.
  out = MixFrames(mixer, 10);
  EXPECT_NEAR(out[0], 4096 * kUnit, 1e-4f);
  mixer.SetMasterVolume(7.0f);
  EXPECT_EQ(mixer.masterVolume(), 1.0f);
}

TEST(AudioMixerTest, PlaybackPositionWrapsOnLoopsAndEndsOtherClips) {
  AudioClip second("second", 22050, 1, std::vector<int16_t>(22050, 1000));
  struct Case {
    bool loop;
    double set;
    double read;
  };
  // The clip lasts one second, so on a loop 2.25 reads as 0.25 and exactly 1.0 as 0. Without a
  // loop 5.0 is held at the end, 1.0. Negative values and NaN read as 0.
  const Case cases[] = {
      {true, 0.5, 0.5}, {true, 2.25, 0.25}, {true, 1.0, 0.0},   {true, -1.0, 0.0},
      {false, 0.5, 0.5}, {false, -3.0, 0.0}, {false, 5.0, 1.0}, {true, std::numeric_limits<double>::quiet_NaN(), 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "loop " << c.loop << " set " << c.set);
    Fixture f;
    f.channel.loop = c.loop;
    f.channel.Assign(&second);
    f.channel.SetTime(c.set);
    EXPECT_NEAR(f.channel.Time(), c.read, 1e-6);
  }
  Fixture f;
  f.channel.Assign(&second);
  f.channel.SetTime(5.0);
  f.channel.Play();
  EXPECT_TRUE(f.channel.isPlaying()) << "playing from the call on";
  MixFrames(f.mixer, 1);
  EXPECT_FALSE(f.channel.isPlaying()) << "a position past the end of a clip that does not loop ends it";
}

// Wrapping a position round a clip of zero frames makes no progress, so a loop over an empty clip
// has to end instead of waiting for samples.
TEST(AudioMixerTest, EmptyOrUnusableClipsNeverHangTheMixer) {
  AudioClip empty("empty", 22050, 1, {});
  Fixture f;
  f.channel.loop = true;
  f.channel.Assign(&empty);
  f.channel.Play();
  f.channel.PlayOneShot(&empty, 1.0f);
  MixFrames(f.mixer, 64);
  EXPECT_FALSE(f.channel.isPlaying());
}

}  // namespace
