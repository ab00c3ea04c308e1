/*
 * Drives an audio manager through its play, stop and fade calls and checks the sources, handles,
 * log lines and mixed samples that result. Tests of the small library build a manager with
 * MakeManager on files added in SetUp, then move time on with engine().Step, which the
 * expectations count as 1/60 s a frame. Music goes through one source with one lasting handle,
 * while effects and voice lines draw on separate pools of sources whose handles change on reuse.
 * Volumes are read straight after a call as well as after steps, because a fade takes its first
 * step inside the call that starts it. The last test checks the game's own library instead.
 */
#include <cmath>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/app/SceneCalls.h"
#include "engine/audio/AudioModule.h"
#include "engine/core/RandomSource.h"
#include "engine/core/Settings.h"
#include "korvane/presentation/AudioManager.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/ShippedGameFixture.h"
#include "tests/support/WavBytes.h"

namespace {

using Korvane::AudioLibrary;
using Korvane::Audio::AudioHandle;
using Korvane::Audio::AudioManager;
using ClipType = AudioManager::ClipType;
using PlayBGMType = AudioManager::PlayBGMType;
using engine::LogLevel;
using testsupport::Level;
using testsupport::WavFile;

constexpr float kUnit = 1.0f / 32768.0f;
constexpr float kFrame = 1.0f / 60.0f;

// A manager on its own object with a small library: two one-second music
// tracks of different levels, a short effect (six frames) and a key whose
// clip is missing. The test plays the registry's part and initialises it.
class AudioManagerTest : public testsupport::EngineTest {
 protected:
  // The facade's texts are asserted here, so the development configuration is on.
  engine::EngineOptions Options() override {
    auto o = EngineTest::Options();
    o.development = true;
    return o;
  }
  void SetUp() override {
    EngineTest::SetUp();
    AddAudioFiles();
  }
  // Kept apart from SetUp because a test that restarts the engine has to add the files again
  // before it makes a manager.
  void AddAudioFiles() {
    AddFile("audio/trackA.wav", WavFile(Level(22050, 1.0, 1000)));
    AddFile("audio/trackB.wav", WavFile(Level(22050, 1.0, 3000)));
    // 0.1 s is six steps of 1/60 s, which is why tests call Step(6) to let an effect run out.
    AddFile("audio/fx.wav", WavFile(Level(22050, 0.1, 8000)));
    // Only OtherLibrary refers to this clip, so finding it under "fx" would show that a later
    // library had replaced the first one's entry.
    AddFile("audio/other.wav", WavFile(Level(22050, 0.5, 500)));
    AddFile("audio/TestLibrary.asset.json", R"({"type": "Korvane.AudioLibrary", "fields": {"audioDict": {
        "a": {"asset": "audio/trackA"}, "b": {"asset": "audio/trackB"}, "fx": {"asset": "audio/fx"},
        "ghost": null}}})");
    // "fx" collides with TestLibrary and "extra" does not, which covers both outcomes of a merge
    // in one file.
    AddFile("audio/OtherLibrary.asset.json", R"({"type": "Korvane.AudioLibrary", "fields": {"audioDict": {
        "fx": {"asset": "audio/other"}, "extra": {"asset": "audio/other"}}}})");
  }

  // A failed load marks the test as failed with the loader's reason but still returns null. EXPECT
  // is used because a fatal ASSERT cannot stand in a function that returns a value.
  AudioLibrary* Library(const std::string& path) {
    std::string problem;
    AudioLibrary* library = engine().resources().Load<AudioLibrary>(path, &problem);
    EXPECT_NE(library, nullptr) << problem;
    return library;
  }
  // Tests compare this pointer with the clip a source or dictionary holds, so they rely on a
  // repeated load of one path giving the same object.
  engine::AudioClip* Clip(const std::string& path) { return engine().resources().Load<engine::AudioClip>(path); }

  // The libraries must be in the list before InitializeManager runs, since that call merges them
  // into audioDictionary and makes the holders and the music source. The manager is a component of
  // the new scene object, so callers do not delete the pointer.
  AudioManager* MakeManager(std::vector<std::string> libraries = {"audio/TestLibrary"}) {
    engine::SceneObject* object = engine::CreateObject("Audio");
    auto* manager = object->AddComponent<AudioManager>();
    for (auto& path : libraries) manager->audioLibraryList.push_back(Library(path));
    manager->InitializeManager();
    return manager;
  }

  // Dereferences without a check, so it may be used only once InitializeManager has made the music
  // source.
  engine::AudioSource& Music(AudioManager* m) { return *m->bgmAudioSource; }
  // Reads the first sample of the latest mixed block, so a test steps the engine before calling
  // it.
  float FirstMixed() { return engine().Module<engine::AudioModule>()->lastOutput().at(0); }
};

TEST_F(AudioManagerTest, InitialisationMakesTheHoldersAndTheMusicSourceOnly) {
  AudioManager* m = MakeManager();
  engine::SceneObject* root = m->sceneObject();
  // Fatal on purpose: the lines below index the three children and would use missing ones if the
  // count were wrong.
  ASSERT_EQ(root->childCount(), 3);
  EXPECT_EQ(root->GetChild(0)->name(), "SFX Manager");
  EXPECT_EQ(root->GetChild(1)->name(), "VO Manager");
  EXPECT_EQ(root->GetChild(2)->name(), "BGM Manager");
  EXPECT_EQ(m->bgmManager.get(), root->GetChild(2));
  EXPECT_EQ(m->bgmAudioSource->sceneObject(), root->GetChild(2));
  EXPECT_FALSE(m->bgmGuid.IsEmpty());
  // Effect and voice sources are made on demand, so both pools start with no children.
  EXPECT_EQ(root->GetChild(0)->childCount() + root->GetChild(1)->childCount(), 0);
  EXPECT_TRUE(m->SFXDictionary.empty());
  std::vector<std::string> keys;
  for (auto& [key, clip] : m->audioDictionary) keys.push_back(key);
  // "ghost" stays in the merged dictionary although its clip is null, so a key that is found does
  // not guarantee a clip.
  EXPECT_EQ(keys, (std::vector<std::string>{"a", "b", "fx", "ghost"}));
}

TEST_F(AudioManagerTest, ADuplicateKeyIsReportedAndTheClipMetFirstStays) {
  AudioManager* m = MakeManager({"audio/TestLibrary", "audio/OtherLibrary"});
  EXPECT_EQ(*m->audioDictionary.find("fx"), Clip("audio/fx"));
  EXPECT_EQ(*m->audioDictionary.find("extra"), Clip("audio/other")) << "merging goes on after a duplicate";
  EXPECT_TRUE(Logged(LogLevel::Warning, "Contains Duplicate Key: fx in OtherLibrary"));
  m->AddAudioLibrary(Library("audio/TestLibrary"));
  EXPECT_TRUE(Logged(LogLevel::Warning, "Contains Duplicate Key: a in TestLibrary"));
  // Four keys from TestLibrary plus "extra" make five; adding TestLibrary a second time brings
  // only duplicates and leaves the count alone.
  EXPECT_EQ(m->audioDictionary.size(), 5u);
}

TEST_F(AudioManagerTest, KeysWithoutAClipPlayNothing) {
  AudioManager* m = MakeManager();
  // Covers empty, blank and unknown keys, and "A" shows that lookup is case-sensitive, because "a"
  // does exist.
  for (const char* key : {"", "   ", "\t\n", "nope", "A"}) {
    SCOPED_TRACE(testing::Message() << "'" << key << "'");
    EXPECT_TRUE(m->PlayAudioClip(key, ClipType::SFX).IsEmpty());
    EXPECT_TRUE(Logged(LogLevel::Warning, std::string("No Audio Clip Found: ") + key));
  }
  // This key is found but holds a null clip, which has to end the same way as a missing key: an
  // empty handle and no change to the music.
  EXPECT_TRUE(m->PlayAudioClip("ghost", ClipType::RepeatBGM).IsEmpty());
  EXPECT_TRUE(Logged(LogLevel::Warning, "No Audio Clip Found"));
  EXPECT_FALSE(Music(m).isPlaying());
  EXPECT_TRUE(m->SFXDictionary.empty());
  // One-shot playback refuses a music type even when the clip itself is valid.
  EXPECT_TRUE(m->PlayOneShot(Clip("audio/fx"), ClipType::SingleBGM).IsEmpty());
  EXPECT_TRUE(Logged(LogLevel::Warning, "SingleBGM unsupported type"));
  // The cast gives a type that matches none of the named ones used here, and the call must answer
  // with an empty handle.
  EXPECT_TRUE(m->PlayAudioClip(Clip("audio/fx"), ClipType(9)).IsEmpty());
}

TEST_F(AudioManagerTest, RepeatingTheTrackThatPlaysDoesNotRestartIt) {
  AudioManager* m = MakeManager();
  EXPECT_EQ(m->PlayAudioClip("a", ClipType::RepeatBGM), m->bgmGuid);
  EXPECT_TRUE(Music(m).isPlaying());
  EXPECT_TRUE(Music(m).loop());
  EXPECT_FLOAT_EQ(Music(m).volume(), 0.6f) << "music by key plays at 0.6";
  engine().Step(30);
  // Moves the volume away from 0.6 so the repeated call can be seen to set it again, even though
  // the position is left alone.
  Music(m).SetVolume(0.2f);
  EXPECT_EQ(m->PlayAudioClip("a", ClipType::RepeatBGM), m->bgmGuid);
  EXPECT_NEAR(Music(m).time(), 0.5f, 1e-3f) << "not restarted";
  EXPECT_FLOAT_EQ(Music(m).volume(), 0.6f);
  // 30 + 60 frames is 1.5 s, past the end of the one-second track, so only a looping source is
  // still playing.
  engine().Step(60);
  EXPECT_TRUE(Music(m).isPlaying()) << "it loops";
}

TEST_F(AudioManagerTest, SwapContinuesTheNewTrackAtTheOldTracksPosition) {
  AudioManager* m = MakeManager();
  m->PlayAudioClip("a", ClipType::RepeatBGM);
  // 27 frames is 0.45 s, a position that lies inside both one-second tracks.
  engine().Step(27);
  float before = Music(m).time();
  EXPECT_EQ(m->PlayAudioClip("b", ClipType::SwapBGM), m->bgmGuid);
  EXPECT_EQ(Music(m).clip(), Clip("audio/trackB"));
  EXPECT_NEAR(Music(m).time(), before, 1e-5f);
  EXPECT_TRUE(Music(m).isPlaying());
  EXPECT_TRUE(Music(m).loop()) << "a swap keeps the loop flag";
  engine().Step();
  // The levels tell the tracks apart: track B gives 0.6 * 3000 / 32768, about 0.055, where track A
  // would give about 0.018.
  EXPECT_FLOAT_EQ(FirstMixed(), 0.6f * 3000 * kUnit) << "what sounds is the new track";
  EXPECT_NEAR(Music(m).time(), before + kFrame, 1e-4f);

  // Swapping to the track already assigned changes only the volume.
  Music(m).SetVolume(0.1f);
  // No frame runs between the two readings, so the position can be compared exactly; a restart or
  // a seek would show up.
  float at = Music(m).time();
  m->PlayAudioClip("b", ClipType::SwapBGM);
  EXPECT_EQ(Music(m).time(), at);
  EXPECT_FLOAT_EQ(Music(m).volume(), 0.6f);

  // Music played once starts from the top and ends with its clip.
  m->PlayAudioClip("fx", ClipType::SingleBGM);
  EXPECT_FALSE(Music(m).loop());
  EXPECT_EQ(Music(m).time(), 0.0f);
  // The effect serves as music here because six frames cover its whole length, and with the loop
  // flag cleared it must then stop.
  engine().Step(6);
  EXPECT_FALSE(Music(m).isPlaying());
}

// Follows one pool through growth and reuse. h1 and h2 overlap and get a source each; once both
// are quiet, h3 takes over the first source and h1 stops being valid. Callers may therefore hold a
// handle after its sound ends, but must expect it to be unknown later.
TEST_F(AudioManagerTest, EffectSourcesAreReusedAndTheirOldHandlesGoStale) {
  AudioManager* m = MakeManager();
  engine::SceneObject* sfx = m->soundEffectManager.get();
  AudioHandle h1 = m->PlayAudioClip("fx", ClipType::SFX);
  AudioHandle h2 = m->PlayAudioClip("fx", ClipType::SFX);
  EXPECT_FALSE(h1.IsEmpty());
  EXPECT_NE(h1, h2);
  EXPECT_NE(h1, m->bgmGuid);
  ASSERT_EQ(sfx->childCount(), 2) << "two effects at once need two sources";
  EXPECT_TRUE(Logged(LogLevel::Info, "Play SFX: fx"));
  EXPECT_TRUE(Logged(LogLevel::Info, "Instantiating new audio source"));
  engine::AudioSource* first = m->GetAudioSource(h1);
  engine::AudioSource* second = m->GetAudioSource(h2);
  ASSERT_NE(first, nullptr);
  EXPECT_NE(first, second);
  EXPECT_TRUE(first->isPlaying());
  EXPECT_EQ(first->sceneObject()->parent(), sfx);

  engine().Step(6);
  EXPECT_FALSE(first->isPlaying());
  EXPECT_FALSE(second->isPlaying());
  EXPECT_TRUE(m->StopAudio(h1)) << "a finished effect whose source was not reused is still known";

  // Empties the log so that the reuse message below can only come from the next call.
  ClearLog();
  AudioHandle h3 = m->PlayAudioClip("fx", ClipType::SFX);
  EXPECT_EQ(sfx->childCount(), 2) << "a quiet source is reused";
  EXPECT_TRUE(Logged(LogLevel::Info, "Play SE: fx"));
  EXPECT_EQ(m->GetAudioSource(h3), first) << "the first quiet source in the pool";
  EXPECT_TRUE(first->isPlaying());
  EXPECT_FALSE(m->StopAudio(h1)) << "the manager no longer holds the handle its source had";
  EXPECT_EQ(m->GetAudioSource(h1), nullptr);
  // The reused source's entry moved from h1 to h3 and h2 kept its own, so the dictionary does not
  // grow with each play.
  EXPECT_EQ(m->SFXDictionary.size(), 2u);

  EXPECT_TRUE(m->StopAudio(h3));
  EXPECT_FALSE(first->isPlaying()) << "an effect stops at once";
  EXPECT_TRUE(m->StopAudio(h2));
  // An empty handle and a fresh one that was never issued for a sound are both refused without
  // harm to the pools.
  EXPECT_FALSE(m->StopAudio(AudioHandle::Empty()));
  EXPECT_FALSE(m->StopAudio(AudioHandle::NewHandle()));
  EXPECT_EQ(m->GetAudioSource(AudioHandle::Empty()), nullptr);
  // The music handle resolves through the same lookup as the effect handles, though its source is
  // not in a pool.
  EXPECT_EQ(m->GetAudioSource(m->bgmGuid), m->bgmAudioSource.get());
}

TEST_F(AudioManagerTest, VoiceLinesHaveTheirOwnPool) {
  AudioManager* m = MakeManager();
  AudioHandle fx = m->PlayAudioClip("fx", ClipType::SFX);
  AudioHandle vo = m->PlayAudioClip("fx", ClipType::Voice);
  EXPECT_TRUE(Logged(LogLevel::Info, "Play Voice: fx"));
  EXPECT_EQ(m->voiceOverManager->childCount(), 1);
  EXPECT_EQ(m->GetAudioSource(vo)->sceneObject()->parent(), m->voiceOverManager.get());
  EXPECT_EQ(m->VODictionary.size(), 1u);
  EXPECT_EQ(m->SFXDictionary.size(), 1u);
  engine().Step(6);
  ClearLog();
  AudioHandle vo2 = m->PlayAudioClip("fx", ClipType::Voice);
  EXPECT_TRUE(Logged(LogLevel::Info, "Play SE: fx")) << "the reuse line reads the same for voice";
  EXPECT_EQ(m->GetAudioSource(vo2)->sceneObject()->parent(), m->voiceOverManager.get());
  // Reusing the voice source retired only the voice handle. The effect handle is still known,
  // because its own pool has played nothing since.
  EXPECT_TRUE(m->StopAudio(fx));
  EXPECT_FALSE(m->StopAudio(vo));
}

TEST_F(AudioManagerTest, StoppingTheMusicFadesItOutAtTwoPerSecondAndItPlaysOnSilently) {
  AudioManager* m = MakeManager();
  m->PlayAudioClip("a", ClipType::RepeatBGM);
  engine().Step();
  // For the music handle a stop starts a fade out, unlike an effect, which is silenced within the
  // call.
  EXPECT_TRUE(m->StopAudio(m->bgmGuid));
  EXPECT_NEAR(Music(m).volume(), 0.6f - 2 * kFrame, 1e-5f) << "the first step runs at once";
  int frames = 0;
  // The limit of 100 frames makes a fade that never reaches 0 fail the test instead of hanging it.
  while (Music(m).volume() > 0.0f && frames < 100) {
    engine().Step();
    ++frames;
  }
  // Each step takes 1/30 off, so 0.6 needs about 18 steps. The extra one in the count is the step
  // already made inside StopAudio.
  EXPECT_NEAR((frames + 1) * kFrame, 0.3f, 1.5f * kFrame) << "0.6 takes about 0.3 s at 2 per second";
  const std::string stopped = "Audio source is already at 0 or 1, stopping fade.FadeOut";
  EXPECT_FALSE(Logged(LogLevel::Info, stopped));
  engine().Step();
  EXPECT_TRUE(Logged(LogLevel::Info, stopped)) << "the fade ends on the next frame";
  // The check on the duration sits inside a loop over log lines, which would pass unnoticed if no
  // line matched; this flag rules that out.
  bool lasted = false;
  for (auto& text : LogTexts(LogLevel::Info))
    if (text.rfind("Fade lasted for (seconds): ", 0) == 0) {
      float seconds = std::stof(text.substr(std::string("Fade lasted for (seconds): ").size()));
      EXPECT_NEAR(seconds, 0.3f, 2 * kFrame);
      lasted = true;
    }
  EXPECT_TRUE(lasted);
  EXPECT_TRUE(Music(m).isPlaying()) << "a fade changes only the volume";
  engine().Step(5);
  EXPECT_EQ(Music(m).volume(), 0.0f);
  // The source is still playing, so a zero sample here comes from the volume and not from a
  // stopped track.
  EXPECT_EQ(FirstMixed(), 0.0f);
}

// Runs a call once, in the next frame's update phase (a player's action in
// the middle of a frame).
class CallOnUpdate : public engine::Component {
  ENGINE_TYPE(CallOnUpdate, "test.CallOnUpdate")
 public:
  std::function<void()> call;
  void OnUpdate() override {
    // The exchange empties the member before the call runs, so later updates find nothing to do.
    if (auto once = std::exchange(call, nullptr)) once();
  }
};

TEST_F(AudioManagerTest, AFadeStartedDuringAFrameLastsAsLongAsOneStartedBetweenFrames) {
  AudioManager* m = MakeManager();
  m->PlayAudioClip("a", ClipType::RepeatBGM);
  engine().Step();
  engine::CreateObject("Player")->AddComponent<CallOnUpdate>()->call = [m] { m->StopAudio(m->bgmGuid); };
  engine().Step();
  // The volume must be about 0.567. A second step in the same frame, one from the call and one
  // from the frame's own fade update, would give about 0.533.
  EXPECT_NEAR(Music(m).volume(), 0.6f - 2 * kFrame, 1e-5f) << "one step in the frame it started in";
  // Starts at 1 because the frame stepped above already contained the fade's first step.
  int frames = 1;
  while (Music(m).volume() > 0.0f && frames < 100) {
    engine().Step();
    ++frames;
  }
  EXPECT_NEAR(frames * kFrame, 0.3f, 1.5f * kFrame) << "0.6 takes about 0.3 s at 2 per second";
}

TEST_F(AudioManagerTest, PlayingTheTrackAgainDuringAFadeOutDoesNotStopTheFade) {
  // Replaying sets 0.6 again; the fade goes on from there until its 0.5 s
  // timer runs out (30 frames from its start) or the volume reaches 0.
  struct Case {
    int replayAfter;
    bool endsAtZero;
  };
  // Each step is 1/30, so from 0.6 the volume needs 18 more frames. Replayed at frame 5 it reaches
  // 0 near frame 23, before the timer's 30; replayed at frame 15 it would need until 33, so the
  // timer ends the fade first.
  for (Case c : {Case{5, true}, Case{15, false}}) {
    SCOPED_TRACE(c.replayAfter);
    AudioManager* m = MakeManager();
    m->PlayAudioClip("a", ClipType::RepeatBGM);
    engine().Step();
    // Removes the end-of-fade lines of the previous case, which would otherwise satisfy the loop
    // condition below at once.
    ClearLog();
    m->StopAudio(m->bgmGuid);
    engine().Step(c.replayAfter);
    m->PlayAudioClip("a", ClipType::RepeatBGM);
    EXPECT_FLOAT_EQ(Music(m).volume(), 0.6f);
    const std::string timerDone = "Completed BGM Fade In (true) /Out (false): FadeOut for duration: 0.5";
    const std::string atZero = "Audio source is already at 0 or 1, stopping fade.FadeOut";
    int frames = c.replayAfter;
    while (!Logged(LogLevel::Info, timerDone) && !Logged(LogLevel::Info, atZero) && frames < 100) {
      float before = Music(m).volume();
      engine().Step();
      ++frames;
      bool over = Logged(LogLevel::Info, timerDone) || Logged(LogLevel::Info, atZero);
      // The fall is checked only while the fade runs and is above 0, since the frame that ends it
      // may leave the volume unchanged.
      if (!over && Music(m).volume() > 0.0f) { EXPECT_LT(Music(m).volume(), before) << "frame " << frames; }
    }
    EXPECT_EQ(Logged(LogLevel::Info, atZero), c.endsAtZero);
    EXPECT_EQ(Logged(LogLevel::Info, timerDone), !c.endsAtZero);
    if (c.endsAtZero) {
      EXPECT_EQ(Music(m).volume(), 0.0f);
      EXPECT_NEAR(frames, c.replayAfter + 19, 1) << "18 frames of 1/30 from 0.6, and one to notice";
    } else {
      EXPECT_NEAR(frames, 30, 1);
      // About 14 steps remain after the replay, leaving roughly 0.133; the tolerance is one and a
      // half steps.
      EXPECT_NEAR(Music(m).volume(), 0.6f - 14.0f / 30.0f, 1.5f / 30.0f);
    }
    float settled = Music(m).volume();
    engine().Step(10);
    EXPECT_EQ(Music(m).volume(), settled) << "the fade is over";
    EXPECT_TRUE(Music(m).isPlaying());
    m->sceneObject()->SetActive(false);  // out of the next case's way
  }
}

TEST_F(AudioManagerTest, FadeRatesEndsAndOneFadeAtATime) {
  AudioManager* m = MakeManager();
  m->PlayAudioClip("a", ClipType::RepeatBGM);
  engine().Step();

  // In: at 1 per second over one second, from 0.6 to the top.
  m->BGMPlayerSettings(PlayBGMType::FadeIn, 1.0f);
  EXPECT_NEAR(Music(m).volume(), 0.6f + kFrame, 1e-5f);
  engine().Step(10);
  EXPECT_NEAR(Music(m).volume(), 0.6f + 11 * kFrame, 1e-4f);
  // From 0.6 the top is 24 steps away and 31 have now been made, so the volume must have been held
  // at exactly 1.
  engine().Step(20);
  EXPECT_EQ(Music(m).volume(), 1.0f);
  EXPECT_TRUE(Logged(LogLevel::Info, "Audio source is already at 0 or 1, stopping fade.FadeIn"));

  // A new fade replaces the running one.
  m->BGMPlayerSettings(PlayBGMType::FadeOut, 0.25f);
  engine().Step(2);
  m->BGMPlayerSettings(PlayBGMType::FadeIn, 2.0f);
  // Read after the new fade's immediate step, so the three frames that follow add exactly three
  // steps of 1/120. A fade out still running at 4 per second would pull the volume down instead.
  float v = Music(m).volume();
  engine().Step(3);
  EXPECT_NEAR(Music(m).volume(), v + 3 * kFrame / 2.0f, 1e-4f) << "only the fade in is left";

  // Settings other than the fades leave a running fade alone.
  m->BGMPlayerSettings(PlayBGMType::Repeat);
  m->BGMPlayerSettings(PlayBGMType::Swap);
  m->BGMPlayerSettings(PlayBGMType::None);
  engine().Step();
  EXPECT_NEAR(Music(m).volume(), v + 4 * kFrame / 2.0f, 1e-4f);

  // Not a fade: nothing at all.
  ClearLog();
  float before = Music(m).volume();
  // Called with a type that is no fade, this must neither start one nor cancel the one running,
  // which is why the volume still gains its usual 1/120.
  m->BGMFade(1.0f, PlayBGMType::Swap);
  engine().Step();
  EXPECT_NEAR(Music(m).volume(), before + kFrame / 2.0f, 1e-4f);
  EXPECT_TRUE(LogTexts(LogLevel::Warning).empty());
}

TEST_F(AudioManagerTest, AFadeOfNoDurationChangesNothingAndCompletesAtOnce) {
  AudioManager* m = MakeManager();
  m->PlayAudioClip("a", ClipType::RepeatBGM);
  engine().Step();
  for (float duration : {0.0f, -1.0f}) {
    ClearLog();
    m->BGMPlayerSettings(PlayBGMType::FadeOut, duration);
    EXPECT_FLOAT_EQ(Music(m).volume(), 0.6f);
    // Compares the whole info log, so the completion line must be the only one written.
    EXPECT_EQ(LogTexts(LogLevel::Info),
              std::vector<std::string>{"Completed BGM Fade In (true) /Out (false): FadeOut for duration: " +
                                       std::string(duration == 0.0f ? "0" : "-1")});
    engine().Step(3);
    EXPECT_FLOAT_EQ(Music(m).volume(), 0.6f);
  }
  // A start volume from the caller is where the fade begins.
  m->BGMFade(0.5f, PlayBGMType::FadeIn, 0.2f);
  // The fade starts from the given 0.2 and not from the current 0.6; 0.5 s means 2 per second, so
  // the immediate step brings it to about 0.233.
  EXPECT_NEAR(Music(m).volume(), 0.2f + 2 * kFrame, 1e-5f);
}

TEST_F(AudioManagerTest, StoppingTheMusicSettingStopsItAtOnce) {
  AudioManager* m = MakeManager();
  m->PlayAudioClip("a", ClipType::RepeatBGM);
  // Passes the clip that is already assigned, the case where a stop could be followed by a new
  // start. No volume is given, so the 0.6 used for play by key does not apply.
  m->BGMPlayer(PlayBGMType::Stop, Clip("audio/trackA"));
  EXPECT_FALSE(Music(m).isPlaying()) << "the same clip is not restarted after the stop";
  EXPECT_FLOAT_EQ(Music(m).volume(), 1.0f) << "the player's own default volume";
}

TEST_F(AudioManagerTest, HandlesDoNotDrawFromThePlaySource) {
  auto draws = [] {
    std::vector<int> out;
    for (int i = 0; i < 5; ++i) out.push_back(engine::Random::Range(0, 1000000));
    return out;
  };
  std::vector<int> quiet = draws();
  // Restarting puts the seeded random source back to its beginning, so the second set of draws is
  // comparable with the first. A handle that used the same source would shift the sequence.
  RestartEngine();
  AddAudioFiles();
  AudioManager* m = MakeManager();
  std::set<std::string> seen;
  for (int i = 0; i < 20; ++i) {
    AudioHandle h = m->PlayAudioClip("fx", ClipType::SFX);
    std::string text = h.ToString();
    // The text form is 32 hex digits and four hyphens, and the character at index 14 is the
    // version digit.
    EXPECT_EQ(text.size(), 36u);
    EXPECT_EQ(text[14], '4') << "a version-4 identifier";
    seen.insert(text);
  }
  EXPECT_EQ(seen.size(), 20u);
  EXPECT_EQ(draws(), quiet) << "playing sound leaves the seeded game alone";
}

// The game's own library, on the staged assets.
class GameAudioLibraryTest : public testsupport::ShippedGameTest {};

TEST_F(GameAudioLibraryTest, NamesEveryClipTheGamePlays) {
  if (!std::filesystem::exists(ShippedAssets() + "/audio/bgm.ogg"))
    GTEST_SKIP() << "sound was not generated in this build";
  std::string problem;
  auto* library = engine().resources().Load<AudioLibrary>("audio/GameAudioLibrary", &problem);
  ASSERT_NE(library, nullptr) << problem;
  std::vector<std::string> keys;
  for (auto& [key, clip] : library->audioDict) {
    keys.push_back(key);
    // Fatal, because the next line dereferences the clip.
    ASSERT_NE(clip, nullptr) << key;
    EXPECT_EQ(clip->name(), key);
  }
  // Compares the order as well as the names, so adding, removing or moving an entry in the library
  // asset means changing this list.
  EXPECT_EQ(keys, (std::vector<std::string>{"bgm", "bgmLow", "bgmMid", "bgmHigh", "win", "lose", "sfx_success",
                                            "sfx_fail", "sfx_click"}));
  // The band pieces swap at the same position, so they share the length of "bgm".
  for (const char* band : {"bgmLow", "bgmMid", "bgmHigh"})
    EXPECT_EQ((*library->audioDict.find(band))->frames(), (*library->audioDict.find("bgm"))->frames()) << band;
}

}  // namespace
