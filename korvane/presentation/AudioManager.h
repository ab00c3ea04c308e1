#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Enum.h"
#include "engine/core/OrderedMap.h"
#include "engine/scene/Component.h"
#include "korvane/core/IManager.h"
#include "korvane/presentation/AudioHandle.h"
#include "korvane/presentation/AudioLibrary.h"

namespace Korvane::Audio {

// The sound service. Effects and voice lines play as one-shots on pools of
// reusable sources; music plays on one source that loops, plays once, swaps
// track at the same position, stops, and fades. Sounds are found by key in
// the merged libraries; every play returns a handle to stop the sound or
// reach its source.
//
// Template field: "audioLibraryList" (a list of {"asset": "audio/GameAudioLibrary"}).
class AudioManager : public engine::Component, public IManager {
  ENGINE_TYPE(AudioManager, "Korvane.Audio.AudioManager")

  enum class ClipType : int32_t { Voice = 0, SFX = 1, SingleBGM = 2, RepeatBGM = 3, SwapBGM = 4 };
  enum class PlayBGMType : int32_t { None = 0, Repeat = 1, Single = 2, Stop = 3, FadeOut = 4, FadeIn = 5, Swap = 6 };

  using SourcePool = engine::OrderedMap<AudioHandle, engine::Ref<engine::AudioSource>, AudioHandle::Hash>;

  std::vector<AudioLibrary*> audioLibraryList;
  engine::Ref<engine::SceneObject> bgmManager;
  engine::Ref<engine::SceneObject> soundEffectManager;
  engine::Ref<engine::SceneObject> voiceOverManager;
  AudioHandle bgmGuid;
  engine::Ref<engine::AudioSource> bgmAudioSource;
  // Each source sits under the handle of the last sound played on it.
  SourcePool SFXDictionary;
  SourcePool VODictionary;
  int bgmFadeRoutine = 0;  // the fade started last (0: none)
  engine::OrderedMap<std::string, engine::AudioClip*> audioDictionary;
  // The player's volumes (0..1), over the volumes the manager plays at.
  float musicVolume = 1.0f;
  float effectsVolume = 1.0f;

  void DeclareFields(engine::FieldVisitor& v) override;

  // Holders, the music source with its handle, and the merged libraries.
  void InitializeManager() override;

  void AddAudioLibrary(const std::vector<AudioLibrary*>& libraries);
  // A key met before is reported and the clip met first stays.
  void AddAudioLibrary(const AudioLibrary* library);

  // What the game and the emitters call; the empty handle when nothing plays.
  AudioHandle PlayAudioClip(std::string_view clipName, ClipType type);
  // The framework's own steps, public for the framework and its tests.
  AudioHandle PlayAudioClip(engine::AudioClip* audioClip, ClipType clipType);
  AudioHandle PlayOneShot(engine::AudioClip* audioClip, ClipType clipType);
  AudioHandle BGMPlayer(PlayBGMType type, engine::AudioClip* audioClip = nullptr, float volume = 1.0f,
                        float fadeDuration = 0.5f);
  void BGMPlayerSettings(PlayBGMType type = PlayBGMType::None, float fadeDuration = 0.5f);
  // Starts the fade routine on this component and gives its id.
  int BGMFade(float duration, PlayBGMType fade, float startVolume = -1.0f);

  // Music: fades out over half a second. An effect or voice: stops at once.
  // False for a handle the manager does not hold (any more).
  bool StopAudio(const AudioHandle& handle);
  engine::AudioSource* GetAudioSource(const AudioHandle& handle);

  // The player's volume for music, and for effects and voice lines; applied
  // at once, also to what is playing now.
  void SetMusicVolume(float volume);
  void SetEffectsVolume(float volume);

 private:
  engine::SceneObject* MakeHolder(const char* name);
};

}  // namespace Korvane::Audio

ENGINE_ENUM(Korvane::Audio::AudioManager::ClipType, false, Voice, SFX, SingleBGM, RepeatBGM, SwapBGM)
ENGINE_ENUM(Korvane::Audio::AudioManager::PlayBGMType, false, None, Repeat, Single, Stop, FadeOut, FadeIn, Swap)
