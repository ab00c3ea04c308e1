/*
 * Turns an object's events into play and stop requests to the audio manager. RunEvent compares
 * each event with the two configured ones and keeps the handle of the last play for the stop event
 * to use.
 */
#include "korvane/presentation/AudioEventEmitter.h"

#include "engine/scene/FieldVisitor.h"
#include "korvane/core/ConsoleDebugger.h"
#include "korvane/core/Toolbox.h"

namespace Korvane::Audio {

void AudioEventEmitter::DeclareFields(engine::FieldVisitor& v) {
  engine::Component::DeclareFields(v);
  v.Field("playEvent", playEvent);
  v.Field("stopEvent", stopEvent);
  v.Field("audioKey", audioKey);
  v.Field("clipType", clipType);
}

AudioManager* AudioEventEmitter::audioManager() {
  if (!_audioManager) {
    engine::Ref<Toolbox> toolbox = Toolbox::Instance();
    if (toolbox) _audioManager = toolbox->GetManager<AudioManager>();
  }
  if (!_audioManager) ConsoleDebugger::LogWarningFormat("Can't find Audio Manager. Source: {0}", name());
  return _audioManager.get();
}

void AudioEventEmitter::RunEvent(AudioEventType type) {
  AudioManager* manager = nullptr;
  // Remembers that the lookup was made, so when one event is both play and stop, a missing manager
  // is searched for and warned about only once.
  bool resolved = false;
  if (type == playEvent) {
    manager = audioManager();
    resolved = true;
    if (manager) {
      // A key that cannot be played stores the empty handle, and the stop event then does nothing.
      audioSourceKey = manager->PlayAudioClip(audioKey, clipType);
      return;
    }
  }
  if (type == stopEvent && !audioSourceKey.IsEmpty()) {
    if (!resolved) manager = audioManager();
    if (manager) manager->StopAudio(audioSourceKey);
  }
}

}  // namespace Korvane::Audio
