/*
 * Drives the two audio emitters inside a small engine built from in-memory files: a short effect,
 * a longer song, a library that names them by key, and a registry template carrying the audio
 * manager. A test makes the registry first, then an emitter, then raises events by switching the
 * object on and off, calling its hooks or clicking a button. What happened is read back through
 * the emitter's audioSourceKey, which the manager resolves to a source, or from the manager's own
 * dictionaries and the log. The button tests build on the same fixture and add templates of their
 * own.
 */
#include <string>
#include <vector>

#include "engine/app/SceneCalls.h"
#include "engine/ui/Button.h"
#include "korvane/core/Toolbox.h"
#include "korvane/presentation/AudioEventEmitter.h"
#include "korvane/presentation/AudioUIEventEmitter.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/WavBytes.h"

// The emitters make sounds from data alone, through the registry's manager.

namespace {

using Korvane::Audio::AudioEventEmitter;
using Korvane::Audio::AudioEventType;
using Korvane::Audio::AudioHandle;
using Korvane::Audio::AudioManager;
using Korvane::Audio::AudioUIEventEmitter;
using engine::LogLevel;
using testsupport::Level;
using testsupport::WavFile;

// Holds the clips, the library and the registry template that the tests share. SetUp only adds
// files; a test that wants a manager calls MakeRegistry itself, so the cases with a bare registry
// or none at all can use the same fixture.
class AudioEventEmitterTest : public testsupport::EngineTest {
 protected:
  engine::EngineOptions Options() override {
    auto o = EngineTest::Options();
    o.development = true;  // the facade's texts are asserted
    return o;
  }

  void SetUp() override {
    EngineTest::SetUp();
    AddFile("audio/ding.wav", WavFile(Level(22050, 0.1, 8000)));  // six frames
    // At the same rate as the clip above (0.1 s in six frames), two seconds are 120 frames, well
    // past the 40 that the music test steps while it waits for the fade.
    AddFile("audio/song.wav", WavFile(Level(22050, 2.0, 1000)));
    // The keys on the left are what an emitter's audioKey must match; the asset paths on the right
    // name the files added above without their extension.
    AddFile("audio/Sounds.asset.json", R"({"type": "Korvane.AudioLibrary", "fields": {"audioDict": {
        "ding": {"asset": "audio/ding"}, "song": {"asset": "audio/song"}}}})");
    // The manager sits on a child object, not beside the Toolbox, which is why MakeRegistry
    // searches the children for it.
    AddFile("templates/Registry.template.json", R"({"name": "Registry",
        "components": [{"type": "Korvane.Toolbox"}],
        "children": [{"name": "Audio", "components": [{"type": "Korvane.Audio.AudioManager",
            "fields": {"audioLibraryList": [{"asset": "audio/Sounds"}]}}]}]})");
  }

  // Call this before the emitter's first event, since the emitter looks for its manager through
  // the registry. The null check does not stop the test: a template that failed to load is
  // reported and then dereferenced.
  AudioManager* MakeRegistry() {
    engine::SceneObject* registry = engine::Instantiate("Registry");
    EXPECT_NE(registry, nullptr);
    return registry->GetComponentInChildren<AudioManager>();
  }

  // Returns the emitter on an object that is still inactive, so no event has been raised yet; the
  // test starts it with SetActive(true). The object's name, Lamp, is the source quoted in the
  // warning about a missing manager.
  AudioEventEmitter* MakeEmitter(AudioEventType play, AudioEventType stop, const std::string& key,
                                 AudioManager::ClipType type = AudioManager::ClipType::SFX) {
    engine::SceneObject* object = engine::CreateObject("Lamp");
    object->SetActive(false);  // the fields are in place before its first events
    auto* emitter = object->AddComponent<AudioEventEmitter>();
    emitter->playEvent = play;
    emitter->stopEvent = stop;
    emitter->audioKey = key;
    emitter->clipType = type;
    return emitter;
  }
};

TEST_F(AudioEventEmitterTest, PlaysWhenEnabledAndStopsThatPlayWhenDisabled) {
  AudioManager* manager = MakeRegistry();
  AudioEventEmitter* emitter = MakeEmitter(AudioEventType::ObjectEnable, AudioEventType::ObjectDisable, "ding");
  EXPECT_TRUE(emitter->audioSourceKey.IsEmpty());
  emitter->sceneObject()->SetActive(true);
  AudioHandle first = emitter->audioSourceKey;
  ASSERT_FALSE(first.IsEmpty());
  // The source is fetched while the sound plays and kept, so the check after the disable looks at
  // this very play and does not depend on the handle still resolving.
  engine::AudioSource* source = manager->GetAudioSource(first);
  ASSERT_NE(source, nullptr);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_EQ(emitter->_audioManager.get(), manager);

  emitter->sceneObject()->SetActive(false);
  EXPECT_FALSE(source->isPlaying()) << "the disable stopped the play";
  EXPECT_EQ(emitter->audioSourceKey, first) << "the handle is kept after a stop";

  emitter->sceneObject()->SetActive(true);
  EXPECT_NE(emitter->audioSourceKey, first) << "each enable plays again";
  EXPECT_TRUE(manager->GetAudioSource(emitter->audioSourceKey)->isPlaying());
}

TEST_F(AudioEventEmitterTest, ThePlayEventWinsWhenItIsAlsoTheStopEvent) {
  AudioManager* manager = MakeRegistry();
  AudioEventEmitter* emitter = MakeEmitter(AudioEventType::ObjectStart, AudioEventType::ObjectStart, "ding");
  emitter->sceneObject()->SetActive(true);
  // The start event comes with a frame, not with SetActive, so a step is needed before anything
  // can be checked.
  engine().Step();
  ASSERT_FALSE(emitter->audioSourceKey.IsEmpty());
  // Both checks matter: a handle shows that the play ran, and a source still playing shows that no
  // stop followed it on the same event.
  EXPECT_TRUE(manager->GetAudioSource(emitter->audioSourceKey)->isPlaying());
}

TEST_F(AudioEventEmitterTest, AStopBeforeAnyPlayAndNoneEventsDoNothing) {
  AudioManager* manager = MakeRegistry();
  // RepeatBGM sends the key to the manager's one music source, so this test reads bgmAudioSource
  // and bgmGuid where the effect tests look up a source by handle.
  AudioEventEmitter* emitter = MakeEmitter(AudioEventType::TriggerEnter, AudioEventType::ObjectDisable, "song",
                                           AudioManager::ClipType::RepeatBGM);
  emitter->sceneObject()->SetActive(true);
  emitter->sceneObject()->SetActive(false);  // a stop with nothing played yet
  EXPECT_TRUE(emitter->audioSourceKey.IsEmpty());
  EXPECT_FALSE(manager->bgmAudioSource->isPlaying());

  // The physics entry points are plain hooks; a physics system would call them.
  emitter->sceneObject()->SetActive(true);
  // This hook matches neither the play event (TriggerEnter) nor the stop event (ObjectDisable), so
  // the handle must stay empty.
  emitter->TriggerExit(nullptr);
  EXPECT_TRUE(emitter->audioSourceKey.IsEmpty());
  emitter->TriggerEnter(nullptr);
  EXPECT_EQ(emitter->audioSourceKey, manager->bgmGuid);
  EXPECT_TRUE(manager->bgmAudioSource->isPlaying());

  // Stopping a music handle fades the music out; it keeps playing silently.
  emitter->sceneObject()->SetActive(false);
  engine().Step(40);
  EXPECT_EQ(manager->bgmAudioSource->volume(), 0.0f);
  EXPECT_TRUE(manager->bgmAudioSource->isPlaying());

  AudioEventEmitter* silent = MakeEmitter(AudioEventType::None, AudioEventType::None, "ding");
  silent->sceneObject()->SetActive(true);
  // Enabling the object has already raised this event once; raising it by hand as well shows that
  // None matches no real event by either route.
  silent->RunEvent(AudioEventType::ObjectEnable);
  EXPECT_TRUE(silent->audioSourceKey.IsEmpty());
}

TEST_F(AudioEventEmitterTest, EveryEntryPointRaisesItsOwnEvent) {
  MakeRegistry();
  using Hook = void (*)(AudioEventEmitter&);
  const std::vector<std::pair<AudioEventType, Hook>> hooks = {
      {AudioEventType::TriggerEnter, [](AudioEventEmitter& e) { e.TriggerEnter(nullptr); }},
      {AudioEventType::TriggerExit, [](AudioEventEmitter& e) { e.TriggerExit(nullptr); }},
      {AudioEventType::TriggerEnter2D, [](AudioEventEmitter& e) { e.TriggerEnter2D(nullptr); }},
      {AudioEventType::TriggerExit2D, [](AudioEventEmitter& e) { e.TriggerExit2D(nullptr); }},
      {AudioEventType::CollisionEnter, [](AudioEventEmitter& e) { e.CollisionEnter(nullptr); }},
      {AudioEventType::CollisionExit, [](AudioEventEmitter& e) { e.CollisionExit(nullptr); }},
      {AudioEventType::CollisionEnter2D, [](AudioEventEmitter& e) { e.CollisionEnter2D(nullptr); }},
      {AudioEventType::CollisionExit2D, [](AudioEventEmitter& e) { e.CollisionExit2D(nullptr); }},
  };
  // For each type, the seven other hooks are called first and must leave the handle empty; then
  // its own hook must fill it. With TriggerEnter as the play event, for example, TriggerExit to
  // CollisionExit2D stay silent. Emitters from earlier rounds remain active, but each round reads
  // the handle of its own.
  for (auto& [type, hook] : hooks) {
    SCOPED_TRACE(engine::EnumName(type));
    AudioEventEmitter* emitter = MakeEmitter(type, AudioEventType::None, "ding");
    emitter->sceneObject()->SetActive(true);
    for (auto& [other, otherHook] : hooks)
      if (other != type) otherHook(*emitter);
    EXPECT_TRUE(emitter->audioSourceKey.IsEmpty());
    hook(*emitter);
    EXPECT_FALSE(emitter->audioSourceKey.IsEmpty());
  }
}

TEST_F(AudioEventEmitterTest, DestroyingTheObjectPlaysAndStopsOnItsEvents) {
  AudioManager* manager = MakeRegistry();
  AudioEventEmitter* emitter = MakeEmitter(AudioEventType::ObjectDestroy, AudioEventType::None, "ding");
  emitter->sceneObject()->SetActive(true);
  engine::Destroy(emitter->sceneObject());
  engine().Step();
  // The emitter goes with its object, so its handle can't be read here; the manager's dictionary
  // shows the one play instead.
  EXPECT_EQ(manager->SFXDictionary.size(), 1u) << "the sound outlives the object that made it";
  EXPECT_TRUE(manager->SFXDictionary.begin()->second->isPlaying());
}

TEST_F(AudioEventEmitterTest, WithoutAManagerTheRegistryMakesOneThatKnowsNoKeys) {
  engine::SceneObject* registry = engine::CreateObject("Registry");
  registry->AddComponent<Korvane::Toolbox>();
  AudioEventEmitter* emitter = MakeEmitter(AudioEventType::ObjectEnable, AudioEventType::ObjectDisable, "ding");
  emitter->sceneObject()->SetActive(true);
  EXPECT_TRUE(emitter->audioSourceKey.IsEmpty());
  // The registry began with a Toolbox alone, so this child, named after the manager's type, was
  // made on demand when the emitter asked for a manager. It has no library, hence the warning for
  // a key the other tests can play.
  ASSERT_NE(registry->Find("Korvane.Audio.AudioManager"), nullptr);
  EXPECT_TRUE(Logged(LogLevel::Warning, "No Audio Clip Found: ding"));
  emitter->sceneObject()->SetActive(false);  // nothing to stop
  EXPECT_TRUE(emitter->audioSourceKey.IsEmpty());
}

TEST_F(AudioEventEmitterTest, WithoutARegistryEachPlayIsReported) {
  AudioEventEmitter* emitter = MakeEmitter(AudioEventType::ObjectEnable, AudioEventType::None, "ding");
  emitter->sceneObject()->SetActive(true);
  emitter->sceneObject()->SetActive(false);
  emitter->sceneObject()->SetActive(true);
  int reports = 0;
  for (auto& text : LogTexts(LogLevel::Warning))
    if (text == "Can't find Audio Manager. Source: Lamp") ++reports;
  // Two enables give two reports. The disable between them adds none, because the stop event is
  // None.
  EXPECT_EQ(reports, 2);
  EXPECT_TRUE(emitter->audioSourceKey.IsEmpty());
}

// The button emitter.
class AudioUIEventEmitterTest : public AudioEventEmitterTest {
 protected:
  void SetUp() override {
    AudioEventEmitterTest::SetUp();
    // No button is set in the fields, so the emitter has to find the one on its own object.
    AddFile("templates/DingButton.template.json", R"({"name": "DingButton",
        "components": [{"type": "engine.Button"},
                       {"type": "Korvane.Audio.AudioUIEventEmitter",
                        "fields": {"playEvent": "OnClick", "audioKey": "ding"}}]})");
    // Here the emitter and the button are on different objects: the reference leads to the child
    // named ok, and the Voice type sends the clip to VODictionary instead of the effects.
    AddFile("templates/Panel.template.json", R"({"name": "Panel",
        "components": [{"type": "Korvane.Audio.AudioUIEventEmitter",
                        "fields": {"button": {"ref": "ok"}, "playEvent": "OnClick", "audioKey": "ding",
                                   "clipType": "Voice"}}],
        "children": [{"name": "ok", "components": [{"type": "engine.Button"}]}]})");
    AddFile("templates/HoverButton.template.json", R"({"name": "HoverButton",
        "components": [{"type": "engine.Button"},
                       {"type": "Korvane.Audio.AudioUIEventEmitter",
                        "fields": {"playEvent": "OnHover", "audioKey": "ding"}}]})");
  }
};

TEST_F(AudioUIEventEmitterTest, EachClickOfItsOwnButtonPlaysOnce) {
  AudioManager* manager = MakeRegistry();
  engine::SceneObject* object = engine::Instantiate("DingButton");
  auto* button = object->GetComponent<engine::Button>();
  auto* emitter = object->GetComponent<AudioUIEventEmitter>();
  // The emitter has not had its first frame, so this click has no listener and plays nothing.
  button->Click();
  EXPECT_TRUE(emitter->audioSourceKey.IsEmpty()) << "the click is hooked before the first frame";
  engine().Step();
  EXPECT_EQ(emitter->button.get(), button);
  EXPECT_EQ(button->onClick.listenerCount(), 1u);
  button->Click();
  AudioHandle first = emitter->audioSourceKey;
  EXPECT_FALSE(first.IsEmpty());
  // No step separates the two clicks, so the first ding is still sounding and the second needs a
  // source and a handle of its own.
  button->Click();
  EXPECT_NE(emitter->audioSourceKey, first);
  EXPECT_EQ(manager->SFXDictionary.size(), 2u) << "two clicks at once, two effect sources";
  // Ten frames outlast the six-frame ding, and the listener count must not grow with the frames
  // that pass.
  engine().Step(10);
  EXPECT_EQ(button->onClick.listenerCount(), 1u) << "hooked once for the button's life";
}

TEST_F(AudioUIEventEmitterTest, AnEditorSetButtonAndCategory) {
  AudioManager* manager = MakeRegistry();
  engine::SceneObject* panel = engine::Instantiate("Panel");
  ASSERT_NE(panel, nullptr);
  engine().Step();
  panel->Find("ok")->GetComponent<engine::Button>()->Click();
  auto* emitter = panel->GetComponent<AudioUIEventEmitter>();
  EXPECT_EQ(manager->VODictionary.size(), 1u);
  EXPECT_NE(manager->GetAudioSource(emitter->audioSourceKey), nullptr);
}

TEST_F(AudioUIEventEmitterTest, OtherButtonEventsAreReportedAndStaySilent) {
  AudioManager* manager = MakeRegistry();
  engine::SceneObject* object = engine::Instantiate("HoverButton");
  engine().Step();
  EXPECT_TRUE(Logged(LogLevel::Warning, "OnHover Audio UI Event type not handled"));
  auto* button = object->GetComponent<engine::Button>();
  // An unhandled event type adds no listener at all, so the click below reaches nothing and the
  // effect dictionary stays empty.
  EXPECT_EQ(button->onClick.listenerCount(), 0u);
  button->Click();
  EXPECT_TRUE(manager->SFXDictionary.empty());
}

}  // namespace
