/*
 * Plays one clip per click of a button. OnStart settles which button to use and hooks a listener
 * on it; a click then goes through RunEvent, which fetches the manager, passes it audioKey and
 * clipType, and stores the returned handle.
 */
#include "korvane/presentation/AudioUIEventEmitter.h"

#include "engine/scene/FieldVisitor.h"
#include "korvane/core/ConsoleDebugger.h"
#include "korvane/core/Toolbox.h"

namespace Korvane::Audio {

void AudioUIEventEmitter::DeclareFields(engine::FieldVisitor& v) {
  engine::Component::DeclareFields(v);
  v.Field("button", button);
  v.Field("playEvent", playEvent);
  v.Field("audioKey", audioKey);
  v.Field("clipType", clipType);
}

// A manager once found is kept. While there is none, each call asks the Toolbox again and logs a
// warning, so a manager that appears after OnStart is still picked up by a later click.
AudioManager* AudioUIEventEmitter::audioManager() {
  if (!_audioManager) {
    engine::Ref<Toolbox> toolbox = Toolbox::Instance();
    if (toolbox) _audioManager = toolbox->GetManager<AudioManager>();
  }
  if (!_audioManager) ConsoleDebugger::LogWarningFormat("Can't find Audio Manager. Source: {0}", name());
  return _audioManager.get();
}

void AudioUIEventEmitter::OnStart() {
  if (!button) button = GetComponent<engine::Button>();
  if (playEvent != AudioUIEventType::OnClick) {
    ConsoleDebugger::LogWarningFormat("{0} Audio UI Event type not handled", playEvent);
    return;
  }
  if (!button) {
    ConsoleDebugger::LogWarningFormat("No button to play '{0}' on: {1}", audioKey, name());
    return;
  }
  // The button may outlive this emitter; a click after that plays nothing.
  engine::Ref<AudioUIEventEmitter> self = this;
  button->onClick.AddListener([self] {
    if (self) self->RunEvent(AudioUIEventType::OnClick);
  });
}

void AudioUIEventEmitter::RunEvent(AudioUIEventType type) {
  if (type != playEvent) return;
  // Each click replaces the stored handle, so it refers to the latest play only.
  if (AudioManager* manager = audioManager()) audioSourceKey = manager->PlayAudioClip(audioKey, clipType);
}

}  // namespace Korvane::Audio
