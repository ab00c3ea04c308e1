/*
 * Drives audio sources through an engine stepped by hand and checks both what a source reports and
 * what was really mixed. A test puts a source on a new scene object, gives it clips of known
 * level, steps a counted number of frames and reads the first sample of the module's last output.
 * Clip lengths are chosen in frames of 1/60 s, so the step counts and the clip durations must
 * change together. The last two tests attach a device instead, and there playback moves when the
 * mixer is asked for samples.
 */
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "engine/app/SceneCalls.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioModule.h"
#include "engine/audio/AudioSource.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/WavBytes.h"

// Audio sources in a running engine: the playing state as the frames go by
// headless, one-shots, the position, and a device taking over the clock.

namespace {

using engine::AudioClip;
using engine::AudioModule;
using engine::AudioSource;
using testsupport::Level;

// One step of a 16-bit sample as a float: a clip level of 8192 comes out as 8192 / 32768 = 0.25.
constexpr float kUnit = 1.0f / 32768.0f;

class AudioSourceTest : public testsupport::EngineTest {
 protected:
  // 22050 Hz mono; at 60 frames a second 0.1 s lasts exactly 6 frames.
  AudioClip shortClip{"short", 22050, 1, Level(22050, 0.1, 8192)};
  // Twice the short clip, so twelve frames. Its level differs from the short clip's, so a mixed
  // sum shows which sounds are in it.
  AudioClip longClip{"long", 22050, 1, Level(22050, 0.2, 4096)};
  AudioClip second{"second", 22050, 1, Level(22050, 1.0, 1000)};

  // The object's name matters: the warning expected in the inactive-source test quotes 'speaker'.
  AudioSource* MakeSource(const char* name = "speaker") {
    return engine::CreateObject(name)->AddComponent<AudioSource>();
  }
  AudioModule& module() { return *engine().Module<AudioModule>(); }
};

TEST_F(AudioSourceTest, PlayingFromThePlayCallUntilTheClipHasPlayedOutWithEngineTime) {
  AudioSource* source = MakeSource();
  source->SetClip(&shortClip);
  EXPECT_FALSE(source->isPlaying());
  source->Play();
  EXPECT_TRUE(source->isPlaying()) << "in the same frame as the call";
  // Five frames are 0.083 s, one frame short of the clip's end.
  engine().Step(5);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_NEAR(source->time(), 5.0f / 60.0f, 1e-4f);
  ASSERT_FALSE(module().lastOutput().empty());
  EXPECT_FLOAT_EQ(module().lastOutput()[0], 8192 * kUnit) << "the headless frame really mixed the clip";
  engine().Step();
  EXPECT_FALSE(source->isPlaying()) << "0.1 s is six frames of 1/60 s";
  EXPECT_EQ(source->time(), 0.0f);
}

TEST_F(AudioSourceTest, OneShotsLayerOverTheClipAndKeepTheSourcePlayingToTheLast) {
  AudioSource* source = MakeSource();
  source->SetClip(&shortClip);
  source->Play();
  source->PlayOneShot(&longClip);
  source->PlayOneShot(&longClip, 0.5f);
  EXPECT_EQ(source->clip(), &shortClip) << "a one-shot leaves the assigned clip alone";
  engine().Step();
  // The second one-shot is scaled by its own volume, 4096 * 0.5 = 2048, so the sum is 14336 /
  // 32768 = 0.4375, well below full scale.
  EXPECT_FLOAT_EQ(module().lastOutput()[0], (8192 + 4096 + 2048) * kUnit);
  // Six frames in all: the clip is over, and the one-shots are halfway through their twelve.
  engine().Step(5);
  EXPECT_TRUE(source->isPlaying()) << "the clip ended, the one-shots did not";
  // The position belongs to the assigned clip; one-shots still sounding do not show in it.
  EXPECT_EQ(source->time(), 0.0f);
  engine().Step();
  EXPECT_FLOAT_EQ(module().lastOutput()[0], (4096 + 2048) * kUnit);
  // Frame eleven, the last one after which the one-shots still have something left.
  engine().Step(4);
  EXPECT_TRUE(source->isPlaying());
  engine().Step();
  EXPECT_FALSE(source->isPlaying()) << "0.2 s is twelve frames";

  // A one-shot alone, on a source without a clip.
  AudioSource* bare = MakeSource("bare");
  bare->PlayOneShot(&shortClip);
  EXPECT_TRUE(bare->isPlaying());
  EXPECT_EQ(bare->clip(), nullptr);
  bare->Stop();
  EXPECT_FALSE(bare->isPlaying()) << "Stop ends one-shots too";
}

TEST_F(AudioSourceTest, VolumeIsKeptWithinZeroAndOne) {
  AudioSource* source = MakeSource();
  EXPECT_EQ(source->volume(), 1.0f);
  // NaN is listed because it compares false with both limits, so a range check can let it through;
  // here it must read as silence. The final 1.0 shows that the volume can be set normally
  // afterwards.
  const std::pair<float, float> cases[] = {
      {0.6f, 0.6f}, {-0.5f, 0.0f}, {1.5f, 1.0f}, {std::numeric_limits<float>::quiet_NaN(), 0.0f}, {1.0f, 1.0f}};
  for (auto [set, read] : cases) {
    source->SetVolume(set);
    EXPECT_EQ(source->volume(), read) << set;
  }
}

TEST_F(AudioSourceTest, ThePositionCarriesAcrossAClipSwapAndWrapsOnALoop) {
  // Twice the level of the clip it replaces, so the output tells which of the two is heard.
  AudioClip other{"other", 22050, 1, Level(22050, 1.0, 2000)};
  AudioSource* source = MakeSource();
  source->SetLoop(true);
  source->SetClip(&second);
  source->Play();
  engine().Step(30);
  float at = source->time();
  EXPECT_NEAR(at, 0.5f, 1e-4f);

  source->SetClip(&second);
  EXPECT_TRUE(source->isPlaying()) << "the same clip again changes nothing";
  EXPECT_EQ(source->time(), at);

  source->SetClip(&other);
  EXPECT_FALSE(source->isPlaying()) << "a different clip stops and rewinds";
  EXPECT_EQ(source->time(), 0.0f);
  // The swap rewound the source, so the caller carries the position over: it is read before the
  // swap and set again before Play.
  source->SetTime(at);
  source->Play();
  EXPECT_NEAR(source->time(), at, 1e-6f) << "play starts from the position set";
  engine().Step();
  EXPECT_FLOAT_EQ(module().lastOutput()[0], 2000 * kUnit);

  // Past the end of a looping one-second clip the position wraps: 3.25 s becomes 0.25 s.
  source->SetTime(3.25f);
  EXPECT_NEAR(source->time(), 0.25f, 1e-4f);
  // Sixty frames are one whole round of the clip, which leads back to the same 0.25 s.
  engine().Step(60);
  EXPECT_TRUE(source->isPlaying()) << "a loop never ends";
  EXPECT_NEAR(source->time(), 0.25f, 1e-3f);

  source->Play();
  EXPECT_EQ(source->time(), 0.0f) << "play on a playing source restarts it";
}

TEST_F(AudioSourceTest, AnInactiveSourceStopsAndRefusesToPlay) {
  AudioSource* source = MakeSource();
  source->SetClip(&second);
  source->Play();
  source->PlayOneShot(&shortClip);
  // Deactivating the object ends the clip and the one-shot together; isPlaying would stay true if
  // either went on.
  source->sceneObject()->SetActive(false);
  EXPECT_FALSE(source->isPlaying());
  source->Play();
  source->PlayOneShot(&shortClip);
  EXPECT_FALSE(source->isPlaying());
  EXPECT_TRUE(Logged(engine::LogLevel::Warning,
                     "Play on the audio source of 'speaker': the source is not active, nothing plays"));
  source->sceneObject()->SetActive(true);
  // The object is active again here, so this refusal comes from the component's own switch; both
  // must be on for Play to work.
  source->SetEnabled(false);
  source->Play();
  EXPECT_FALSE(source->isPlaying());
  source->SetEnabled(true);
  source->Play();
  EXPECT_TRUE(source->isPlaying());
}

TEST_F(AudioSourceTest, PlayOnStartFromATemplate) {
  AddFile("audio/tone.wav", testsupport::WavFile(Level(22050, 1.0)));
  AddFile("templates/Jukebox.template.json", R"({"name": "Jukebox", "components": [{"type": "engine.AudioSource",
      "fields": {"clip": {"asset": "audio/tone"}, "volume": 0.25, "playOnStart": true}}]})");
  auto* source = engine::Instantiate("Jukebox")->GetComponent<AudioSource>();
  // Instantiating does not start the sound. The next step does, and that same step already mixes
  // it, at 0.25 * 8192 = 2048 units.
  EXPECT_FALSE(source->isPlaying());
  engine().Step();
  EXPECT_TRUE(source->isPlaying());
  EXPECT_FLOAT_EQ(module().lastOutput()[0], 0.25f * 8192 * kUnit);
}

TEST_F(AudioSourceTest, AnAttachedDeviceDrivesPlaybackInsteadOfTheFrames) {
  int locks = 0, unlocks = 0;
  // The two callbacks take and release the device lock; here they just count, so that the calls
  // can be compared.
  auto mixer = module().AttachDevice([&] { ++locks; }, [&] { ++unlocks; });
  EXPECT_TRUE(module().deviceDriven());
  AudioSource* source = MakeSource();
  source->SetClip(&second);
  source->Play();
  engine().Step(10);
  EXPECT_EQ(source->time(), 0.0f) << "frames do not advance what the device plays";
  EXPECT_TRUE(module().lastOutput().empty());

  // Mix counts frames, and each frame holds two channels, so the buffer needs twice as many
  // floats.
  std::vector<float> buffer(512 * 2);
  mixer->Mix(buffer.data(), 512);
  EXPECT_NEAR(source->time(), 512.0f / 44100.0f, 1e-6f);
  EXPECT_GT(locks, 0);
  EXPECT_EQ(locks, unlocks) << "every main-thread touch of a source takes and gives back the device lock";

  // With the device gone the frames drive playback again, from where the device left it: 512 /
  // 44100 s plus one frame of 1/60 s.
  module().DetachDevice();
  engine().Step(1);
  EXPECT_NEAR(source->time(), 512.0f / 44100.0f + 1.0f / 60.0f, 1e-4f);
}

TEST_F(AudioSourceTest, ADeviceMayOutliveTheEngine) {
  auto mixer = module().AttachDevice(nullptr, nullptr);
  AudioSource* source = MakeSource();
  source->SetClip(&second);
  source->Play();
  // The engine goes away while the source is playing, so the source pointer must not be used
  // below; the mixer is still held here.
  StopEngine();
  // Filled with ones, so the zeros checked below must have been written by Mix and not left over
  // from the buffer's creation.
  std::vector<float> buffer(256 * 2, 1.0f);
  mixer->Mix(buffer.data(), 256);
  for (float s : buffer) ASSERT_EQ(s, 0.0f);
}

}  // namespace
