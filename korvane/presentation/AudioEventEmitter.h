#pragma once

#include <string>

#include "engine/core/Enum.h"
#include "engine/scene/Component.h"
#include "korvane/presentation/AudioHandle.h"
#include "korvane/presentation/AudioManager.h"

namespace Korvane::Audio {

enum class AudioEventType : int32_t {
  None = 0,
  ObjectStart = 1,
  ObjectDestroy = 2,
  TriggerEnter = 3,
  TriggerExit = 4,
  TriggerEnter2D = 5,
  TriggerExit2D = 6,
  CollisionEnter = 7,
  CollisionExit = 8,
  CollisionEnter2D = 9,
  CollisionExit2D = 10,
  ObjectEnable = 11,
  ObjectDisable = 12,
};

// Plays a keyed clip when one chosen event of its object happens, and stops
// what it played last on another. The life-cycle events come from the
// engine's calls; the trigger and collision entry points are hooks for a
// physics system to call (the other object is not used).
//
// Template fields: "playEvent", "stopEvent" (AudioEventType names),
// "audioKey", "clipType" (AudioManager::ClipType name, "SFX" by default).
class AudioEventEmitter : public engine::Component {
  ENGINE_TYPE(AudioEventEmitter, "Korvane.Audio.AudioEventEmitter")

  AudioEventType playEvent = AudioEventType::None;
  AudioEventType stopEvent = AudioEventType::None;
  engine::Ref<AudioManager> _audioManager;
  std::string audioKey;
  AudioManager::ClipType clipType = AudioManager::ClipType::SFX;
  AudioHandle audioSourceKey;

  void DeclareFields(engine::FieldVisitor& v) override;

  void OnStart() override { ObjectStart(); }
  void OnDestroy() override { ObjectDestroy(); }
  void OnEnable() override { ObjectEnable(); }
  void OnDisable() override { ObjectDisable(); }

  virtual void ObjectStart() { RunEvent(AudioEventType::ObjectStart); }
  virtual void ObjectDestroy() { RunEvent(AudioEventType::ObjectDestroy); }
  virtual void TriggerEnter(engine::SceneObject* /*other*/) { RunEvent(AudioEventType::TriggerEnter); }
  virtual void TriggerExit(engine::SceneObject* /*other*/) { RunEvent(AudioEventType::TriggerExit); }
  virtual void TriggerEnter2D(engine::SceneObject* /*other*/) { RunEvent(AudioEventType::TriggerEnter2D); }
  virtual void TriggerExit2D(engine::SceneObject* /*other*/) { RunEvent(AudioEventType::TriggerExit2D); }
  virtual void CollisionEnter(engine::SceneObject* /*other*/) { RunEvent(AudioEventType::CollisionEnter); }
  virtual void CollisionExit(engine::SceneObject* /*other*/) { RunEvent(AudioEventType::CollisionExit); }
  virtual void CollisionEnter2D(engine::SceneObject* /*other*/) { RunEvent(AudioEventType::CollisionEnter2D); }
  virtual void CollisionExit2D(engine::SceneObject* /*other*/) { RunEvent(AudioEventType::CollisionExit2D); }
  virtual void ObjectEnable() { RunEvent(AudioEventType::ObjectEnable); }
  virtual void ObjectDisable() { RunEvent(AudioEventType::ObjectDisable); }

  // Plays on the play event, else stops the last play on the stop event.
  void RunEvent(AudioEventType type);

 private:
  // The manager through the registry, asked again until it is found.
  AudioManager* audioManager();
};

}  // namespace Korvane::Audio

ENGINE_ENUM(Korvane::Audio::AudioEventType, false, None, ObjectStart, ObjectDestroy, TriggerEnter, TriggerExit,
            TriggerEnter2D, TriggerExit2D, CollisionEnter, CollisionExit, CollisionEnter2D, CollisionExit2D,
            ObjectEnable, ObjectDisable)
