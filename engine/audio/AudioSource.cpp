/*
 * Connects a scene component to one mixer channel, which the source owns and the mixer reads by
 * pointer while it renders. Calls from the game change the channel's state under the mixer's lock,
 * and the sound itself is produced later, when the mixer next runs. The assigned clip is held
 * twice, in clip_ and in the channel, so loading and SetClip update both together.
 */
#include "engine/audio/AudioSource.h"

#include <fmt/format.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioModule.h"
#include "engine/core/Log.h"
#include "engine/scene/FieldVisitor.h"

namespace engine {

namespace {
float Clamp01(float v) { return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f; }  // NaN gives 0
}  // namespace

AudioSource::AudioSource() {
  // Sharing ownership keeps the mixer alive until the destructor has run, even if the sound module
  // goes first. Current() throws when the engine has no sound module.
  mixer_ = AudioModule::Current().sharedMixer();
  mixer_->Add(&channel_);
}

AudioSource::~AudioSource() {
  // The mixer holds a bare pointer to channel_, so it must let go before the member is destroyed.
  if (mixer_) mixer_->Remove(&channel_);
}

void AudioSource::DeclareFields(FieldVisitor& v) {
  Component::DeclareFields(v);
  AudioMixer::Guard guard(mixer_.get());
  v.Field("clip", clip_);
  v.Field("volume", channel_.volume);
  v.Field("loop", channel_.loop);
  v.Field("playOnStart", playOnStart_);
  // Field writes straight into the channel, bypassing SetVolume. A template volume of 1.5 is cut
  // to 1 here, before the lock is released and a device can mix with it.
  if (v.reading()) {
    channel_.Assign(clip_);
    channel_.volume = Clamp01(channel_.volume);
  }
}

void AudioSource::OnStart() {
  if (playOnStart_) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::SetClip(AudioClip* clip) {
  AudioMixer::Guard guard(mixer_.get());
  clip_ = clip;
  channel_.Assign(clip);
}

float AudioSource::volume() const {
  AudioMixer::Guard guard(mixer_.get());
  return channel_.volume;
}

void AudioSource::SetVolume(float volume) {
  AudioMixer::Guard guard(mixer_.get());
  channel_.volume = Clamp01(volume);
}

float AudioSource::outputVolume() const {
  AudioMixer::Guard guard(mixer_.get());
  return channel_.outputVolume;
}

void AudioSource::SetOutputVolume(float volume) {
  AudioMixer::Guard guard(mixer_.get());
  channel_.outputVolume = Clamp01(volume);
}

bool AudioSource::loop() const {
  AudioMixer::Guard guard(mixer_.get());
  return channel_.loop;
}

void AudioSource::SetLoop(bool loop) {
  AudioMixer::Guard guard(mixer_.get());
  channel_.loop = loop;
}

float AudioSource::time() const {
  AudioMixer::Guard guard(mixer_.get());
  return float(channel_.Time());
}

void AudioSource::SetTime(float seconds) {
  AudioMixer::Guard guard(mixer_.get());
  channel_.SetTime(seconds);
}

bool AudioSource::isPlaying() const {
  AudioMixer::Guard guard(mixer_.get());
  return channel_.isPlaying();
}

bool AudioSource::CanPlay(const char* what) const {
  SceneObject* object = sceneObject();
  if (object && object->activeInHierarchy() && enabled() && !IsDestroyed()) return true;
  Log::Warning(fmt::format("{} on the audio source of '{}': the source is not active, nothing plays", what,
                           object ? object->GetPath() : std::string("(no object)")));
  return false;
}

void AudioSource::Play() {
  // Both checks come before the lock, so a warning is formatted and logged without holding up the
  // device's callback.
  if (!clip_ || !CanPlay("Play")) return;
  AudioMixer::Guard guard(mixer_.get());
  channel_.Play();
}

void AudioSource::PlayOneShot(AudioClip* clip, float volumeScale) {
  if (!clip) {
    Log::Warning(fmt::format("PlayOneShot on the audio source of '{}' without a clip",
                             sceneObject() ? sceneObject()->GetPath() : std::string("(no object)")));
    return;
  }
  if (!CanPlay("PlayOneShot")) return;
  AudioMixer::Guard guard(mixer_.get());
  channel_.PlayOneShot(clip, volumeScale);
}

void AudioSource::Stop() {
  AudioMixer::Guard guard(mixer_.get());
  channel_.Stop();
}

}  // namespace engine
