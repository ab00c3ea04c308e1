#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/audio/AudioMixer.h"
#include "engine/core/EngineModule.h"

namespace engine {

// The engine's sound step. Without a device it advances the mixer by each
// frame's time (mixing into a buffer that tests can read), so sources start,
// finish and loop headless exactly as they would on a device. The engine
// attaches a platform's device (Engine::OpenAudio), and the device's
// callback pulls from the mixer:
//
//   auto mixer = engine.Module<AudioModule>()->AttachDevice(lockFn, unlockFn, decoding);
//   callback: mixer->Mix(out, frames);   // F32, 2 channels, 44100 Hz; lock held
//   closing:  close the device first, then DetachDevice()
//
// While a device is attached the engine's frames no longer advance playback,
// so nothing is advanced twice, and compressed clips are decoded ahead of
// the callback: on a thread of the decoder's own where the platform has
// threads (Decoding::OnThread), else in each frame's sound step.
class AudioModule : public EngineModule {
 public:
  AudioModule();
  ~AudioModule() override;

  // The running engine's module; nullptr without an engine.
  static AudioModule& Current();

  AudioMixer& mixer() { return *mixer_; }
  // For a device callback: it stays valid as long as the caller holds it,
  // even after the engine is gone (it then plays silence).
  std::shared_ptr<AudioMixer> sharedMixer() const { return mixer_; }

  enum class Decoding { InFrame, OnThread };
  std::shared_ptr<AudioMixer> AttachDevice(std::function<void()> lock, std::function<void()> unlock,
                                           Decoding decoding = Decoding::InFrame);
  void DetachDevice();
  bool deviceDriven() const { return deviceDriven_; }

  void OnAudio(float dt) override;

  // What the last frame's advance mixed (interleaved stereo) without a device.
  const std::vector<float>& lastOutput() const { return lastOutput_; }

 private:
  // Without a device: mixes the frame's time of sound into lastOutput_.
  void Advance(float dt);
  // Clips that failed to decode while mixing, reported here on the main thread.
  void ReportDecodeProblems();

  std::shared_ptr<AudioMixer> mixer_;
  bool deviceDriven_ = false;
  bool decoderThread_ = false;
  double pendingFrames_ = 0.0;
  std::vector<float> lastOutput_;
};

}  // namespace engine
