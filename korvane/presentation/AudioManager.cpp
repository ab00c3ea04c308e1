/*
 * Plays sounds by key or by clip and hands back handles that later calls use to stop a sound or
 * reach its source. InitializeManager has to run before music plays, since it makes the one music
 * source and merges the libraries that key lookups read. A lookup passes its clip on to
 * PlayOneShot or BGMPlayer according to the clip type. Effects and voice lines reuse quiet sources
 * from two separate pools, while music and its fades work on the same source.
 */
#include "korvane/presentation/AudioManager.h"

#include <algorithm>
#include <memory>

#include <fmt/format.h>

#include "engine/app/SceneCalls.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/FieldVisitor.h"
#include "korvane/core/ConsoleDebugger.h"

namespace Korvane::Audio {

void AudioManager::DeclareFields(engine::FieldVisitor& v) {
  engine::Component::DeclareFields(v);
  v.Field("audioLibraryList", audioLibraryList);
}

namespace {

bool IsBlank(std::string_view text) {
  for (char c : text)
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '\f' && c != '\v') return false;
  return true;
}

// A float as the framework prints numbers: the shortest text that reads back the same.
std::string FloatText(float value) { return fmt::format("{}", value); }

}  // namespace

engine::SceneObject* AudioManager::MakeHolder(const char* name) {
  return engine::CreateObject(name, sceneObject());
}

// Holders are made only when missing, so a repeated call keeps the existing ones; the library list
// is merged again, though, and keys already present are then reported as duplicates.
void AudioManager::InitializeManager() {
  if (!soundEffectManager) soundEffectManager = MakeHolder("SFX Manager");
  if (!voiceOverManager) voiceOverManager = MakeHolder("VO Manager");
  if (!bgmManager) {
    engine::SceneObject* holder = engine::CreateObject("BGM Manager");
    bgmManager = holder;
    // Made once with the source, so music handles are the same from track to track: one returned
    // for an earlier track also controls the current one.
    bgmGuid = AudioHandle::NewHandle();
    bgmAudioSource = holder->AddComponent<engine::AudioSource>();
    bgmAudioSource->SetOutputVolume(musicVolume);
    holder->SetParent(sceneObject());
  }
  AddAudioLibrary(audioLibraryList);
}

void AudioManager::AddAudioLibrary(const std::vector<AudioLibrary*>& libraries) {
  for (const AudioLibrary* library : libraries) AddAudioLibrary(library);
}

void AudioManager::AddAudioLibrary(const AudioLibrary* library) {
  if (!library) return;
  for (auto& [key, clip] : library->audioDict) {
    if (!audioDictionary.insert(key, clip))
      ConsoleDebugger::LogWarning("Contains Duplicate Key: " + key + " in " + library->name());
  }
}

AudioHandle AudioManager::PlayAudioClip(std::string_view clipName, ClipType type) {
  // The lookup yields a pointer to the stored clip pointer, so a missing key ends here, while a
  // key stored with a null clip is caught by the other overload.
  engine::AudioClip* const* clip = IsBlank(clipName) ? nullptr : audioDictionary.find(std::string(clipName));
  if (!clip) {
    ConsoleDebugger::LogWarningFormat("No Audio Clip Found: {0}", std::string(clipName));
    return AudioHandle::Empty();
  }
  return PlayAudioClip(*clip, type);
}

AudioHandle AudioManager::PlayAudioClip(engine::AudioClip* audioClip, ClipType clipType) {
  if (!audioClip) {
    ConsoleDebugger::LogWarning("No Audio Clip Found");
    return AudioHandle::Empty();
  }
  // Music started by key always plays at 0.6, not at the player's own default.
  switch (clipType) {
    case ClipType::Voice:
    case ClipType::SFX:
      return PlayOneShot(audioClip, clipType);
    case ClipType::SingleBGM:
      // The 0.5 fade length has no effect in these three cases, because Single, Repeat and Swap
      // start no fade.
      return BGMPlayer(PlayBGMType::Single, audioClip, 0.6f, 0.5f);
    case ClipType::RepeatBGM:
      return BGMPlayer(PlayBGMType::Repeat, audioClip, 0.6f, 0.5f);
    case ClipType::SwapBGM:
      return BGMPlayer(PlayBGMType::Swap, audioClip, 0.6f, 0.5f);
  }
  return AudioHandle::Empty();
}

// Needs a non-null clip, since its name is logged; PlayAudioClip checks that before calling.
AudioHandle AudioManager::PlayOneShot(engine::AudioClip* audioClip, ClipType clipType) {
  if (clipType != ClipType::Voice && clipType != ClipType::SFX) {
    ConsoleDebugger::LogWarning(engine::EnumName(clipType) + " unsupported type");
    return AudioHandle::Empty();
  }
  SourcePool& pool = clipType == ClipType::Voice ? VODictionary : SFXDictionary;
  AudioHandle handle = AudioHandle::NewHandle();

  // The first source that has gone quiet takes the sound and its new handle.
  // A source someone destroyed after all is dropped from the pool here.
  std::vector<AudioHandle> dead;
  const AudioHandle* freeKey = nullptr;
  engine::AudioSource* freeSource = nullptr;
  for (auto& [key, source] : pool) {
    engine::AudioSource* live = source.get();
    if (!live) {
      // Collected and erased after the loop, so the pool does not change while it is being
      // iterated. The loop ends at the first quiet source, so destroyed ones behind it wait for a
      // later call.
      dead.push_back(key);
      continue;
    }
    if (!live->isPlaying()) {
      freeKey = &key;
      freeSource = live;
      break;
    }
  }
  if (freeSource) {
    // Copied because freeKey points into the pool, which the insert and erase below change. Once
    // re-keyed, the source can no longer be reached through the handle of its previous sound.
    AudioHandle oldKey = *freeKey;
    engine::Log::Info("Play SE: " + audioClip->name());
    pool.insert(handle, freeSource);
    pool.erase(oldKey);
    for (auto& key : dead) pool.erase(key);
    freeSource->PlayOneShot(audioClip);
    return handle;
  }
  for (auto& key : dead) pool.erase(key);

  ConsoleDebugger::Log("Instantiating new audio source");
  engine::SceneObject* holder = engine::CreateObject("SceneObject");
  engine::AudioSource* source = holder->AddComponent<engine::AudioSource>();
  // Reused sources need no such call, because SetEffectsVolume also updates the quiet ones in both
  // pools.
  source->SetOutputVolume(effectsVolume);
  pool.insert(handle, source);
  holder->SetParent(clipType == ClipType::Voice ? voiceOverManager.get() : soundEffectManager.get());
  source->PlayOneShot(audioClip);
  engine::Log::Info("Play " + engine::EnumName(clipType) + ": " + audioClip->name());
  return handle;
}

// Asking for the clip already set with Single or Repeat changes just the loop flag and volume, so
// the track is not restarted.
AudioHandle AudioManager::BGMPlayer(PlayBGMType type, engine::AudioClip* audioClip, float volume,
                                    float fadeDuration) {
  BGMPlayerSettings(type, fadeDuration);
  bgmAudioSource->SetVolume(volume);
  if (bgmAudioSource->clip() != audioClip) {
    if (type == PlayBGMType::Swap) {
      // Read before the clip changes, so a swap made 12 seconds into the old track starts the new
      // one at 12 seconds.
      float position = bgmAudioSource->time();
      bgmAudioSource->SetClip(audioClip);
      bgmAudioSource->SetTime(position);
    } else {
      bgmAudioSource->SetClip(audioClip);
    }
    bgmAudioSource->Play();
  }
  return bgmGuid;
}

void AudioManager::BGMPlayerSettings(PlayBGMType type, float fadeDuration) {
  switch (type) {
    case PlayBGMType::Repeat:
      bgmAudioSource->SetLoop(true);
      break;
    case PlayBGMType::Single:
      bgmAudioSource->SetLoop(false);
      break;
    case PlayBGMType::Stop:
      bgmAudioSource->Stop();
      break;
    case PlayBGMType::FadeOut:
    case PlayBGMType::FadeIn:
      // Only one fade at a time: the newest one wins.
      if (bgmFadeRoutine) StopRoutine(bgmFadeRoutine);
      bgmFadeRoutine = BGMFade(fadeDuration, type, -1.0f);
      break;
    case PlayBGMType::None:
    // Swap leaves the loop flag as the previous track had it.
    case PlayBGMType::Swap:
      break;
  }
}

int AudioManager::BGMFade(float duration, PlayBGMType fade, float startVolume) {
  struct FadeState {
    PlayBGMType fade;
    float startVolume;
    float duration;
    int32_t direction = 1;
    float timer = 0.0f;
    bool started = false;
  };
  // Shared state keeps the timer and direction between the routine's calls.
  auto state = std::make_shared<FadeState>(FadeState{fade, startVolume, duration});
  engine::Ref<engine::AudioSource> music = bgmAudioSource;

  return StartRoutine([state, music]() -> bool {
    FadeState& s = *state;
    const float dt = engine::Time::deltaTime();
    // The first call skips the 0-or-1 test below, which lets a fade in leave 0.
    if (!s.started) {
      s.started = true;
      if (s.fade != PlayBGMType::FadeOut && s.fade != PlayBGMType::FadeIn) return false;
      s.direction = s.fade == PlayBGMType::FadeOut ? -1 : 1;
      if (s.startVolume >= 0.0f) music->SetVolume(s.startVolume);
      s.timer = s.duration;
    } else {
      s.timer -= dt;
      float volume = music->volume();
      if (volume == 1.0f || volume == 0.0f) {
        ConsoleDebugger::Log("Audio source is already at 0 or 1, stopping fade." + engine::EnumName(s.fade));
        ConsoleDebugger::Log("Fade lasted for (seconds): " + FloatText(s.duration - s.timer));
        return false;
      }
    }
    // A fade covers the full 0..1 range in its duration, whatever the starting volume: with 0.5
    // seconds, a 0.1 second frame takes 0.6 down to 0.4. A duration of 0 or less fails this test,
    // so the division never sees zero.
    if (s.timer > 0.0f) {
      music->SetVolume(music->volume() + (dt / s.duration) * float(s.direction));
      return true;
    }
    engine::Log::Info("Completed BGM Fade In (true) /Out (false): " + engine::EnumName(s.fade) +
                      " for duration: " + FloatText(s.duration));
    return false;
  });
}

bool AudioManager::StopAudio(const AudioHandle& handle) {
  // The empty test keeps the handle of a failed play from matching the music, whatever bgmGuid
  // holds.
  if (!handle.IsEmpty() && handle == bgmGuid) {
    BGMPlayerSettings(PlayBGMType::FadeOut, 0.5f);
    return true;
  }
  for (SourcePool* pool : {&SFXDictionary, &VODictionary}) {
    if (auto* source = pool->find(handle)) {
      if (*source) (*source)->Stop();
      // True also when the sound has already finished or its source was destroyed, as long as the
      // pool still has the handle.
      return true;
    }
  }
  return false;
}

// The clamped value is kept even before the source exists, and InitializeManager applies it then.
// Output volume is set apart from the volume that BGMPlayer and fades change, so a fade leaves the
// player's setting alone.
void AudioManager::SetMusicVolume(float volume) {
  musicVolume = std::clamp(volume, 0.0f, 1.0f);
  if (bgmAudioSource) bgmAudioSource->SetOutputVolume(musicVolume);
}

void AudioManager::SetEffectsVolume(float volume) {
  effectsVolume = std::clamp(volume, 0.0f, 1.0f);
  for (SourcePool* pool : {&SFXDictionary, &VODictionary})
    for (auto& [key, source] : *pool)
      if (source) source->SetOutputVolume(effectsVolume);
}

// Can be null for a known handle too, when its source was destroyed but not yet dropped from the
// pool.
engine::AudioSource* AudioManager::GetAudioSource(const AudioHandle& handle) {
  if (!handle.IsEmpty() && handle == bgmGuid) return bgmAudioSource.get();
  for (SourcePool* pool : {&SFXDictionary, &VODictionary})
    if (auto* source = pool->find(handle)) return source->get();
  return nullptr;
}

}  // namespace Korvane::Audio
