#pragma once

#include <memory>

#include "engine/audio/AudioMixer.h"
#include "engine/scene/Component.h"

namespace engine {

class AudioClip;

// Plays sound at its object: an assigned clip (play, stop, loop, playback
// position) and any number of one-shots layered over it. It counts as playing
// from the play call until its clip and its last one-shot have ended, and
// stops when its object is deactivated or it is disabled.
//
// Template fields: "clip" ({"asset": "audio/bgm"}), "volume" (0..1),
// "loop", "playOnStart".
class AudioSource : public Component {
  ENGINE_TYPE(AudioSource, "engine.AudioSource")

  AudioSource();
  ~AudioSource() override;

  void DeclareFields(FieldVisitor& v) override;
  void OnStart() override;
  void OnDisable() override;

  AudioClip* clip() const { return clip_; }
  // A different clip stops what the source played of the old one and rewinds;
  // the same clip changes nothing. One-shots go on.
  void SetClip(AudioClip* clip);

  float volume() const;
  // Kept within 0..1 on every assignment.
  void SetVolume(float volume);

  // The player's volume for this kind of sound (music, effects), applied
  // over volume() so fades and the player's setting never overwrite each
  // other. Kept within 0..1.
  float outputVolume() const;
  void SetOutputVolume(float volume);

  bool loop() const;
  void SetLoop(bool loop);

  // Seconds into the assigned clip (0 once stopped or finished).
  float time() const;
  // Past the end of a looping clip wraps around; of any other clip, ends it.
  void SetTime(float seconds);

  bool isPlaying() const;

  // Plays the assigned clip from the current position; a clip already
  // playing restarts. Nothing happens without a clip, or with the source
  // inactive or disabled (a warning says so).
  void Play();
  // Plays a clip once over whatever plays, leaving the assigned clip alone.
  void PlayOneShot(AudioClip* clip, float volumeScale = 1.0f);
  // Stops the clip and every one-shot.
  void Stop();

 private:
  bool CanPlay(const char* what) const;

  std::shared_ptr<AudioMixer> mixer_;
  AudioMixer::Channel channel_;
  AudioClip* clip_ = nullptr;
  bool playOnStart_ = false;
};

}  // namespace engine
