#pragma once

#include <string>

#include "engine/core/Enum.h"
#include "engine/scene/Component.h"
#include "engine/ui/Button.h"
#include "korvane/presentation/AudioHandle.h"
#include "korvane/presentation/AudioManager.h"

namespace Korvane::Audio {

// Plays a keyed clip each time its button is clicked; it never stops a sound.
//
// Template fields: "button" ({"ref": ...}; the button on its own object when
// unset), "playEvent" ("OnClick"; the others are reported and stay silent),
// "audioKey", "clipType" (AudioManager::ClipType name, "SFX" by default).
class AudioUIEventEmitter : public engine::Component {
  ENGINE_TYPE(AudioUIEventEmitter, "Korvane.Audio.AudioUIEventEmitter")

  enum class AudioUIEventType : int32_t { None = 0, OnClick = 1, OnHover = 2 };

  engine::Ref<engine::Button> button;
  AudioUIEventType playEvent = AudioUIEventType::None;
  engine::Ref<AudioManager> _audioManager;
  std::string audioKey;
  AudioManager::ClipType clipType = AudioManager::ClipType::SFX;
  AudioHandle audioSourceKey;

  void DeclareFields(engine::FieldVisitor& v) override;

  // Hooks the click, once for the button's life.
  void OnStart() override;

  void RunEvent(AudioUIEventType type);

 private:
  AudioManager* audioManager();
};

}  // namespace Korvane::Audio

ENGINE_ENUM(Korvane::Audio::AudioUIEventEmitter::AudioUIEventType, false, None, OnClick, OnHover)
