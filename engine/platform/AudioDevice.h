#pragma once

#include <functional>
#include <memory>
#include <string>

namespace engine {

class AudioMixer;

// A sound output that pulls the engine's mixer (F32 stereo 44.1 kHz). The
// engine opens it with the first frame shown and closes it before the mixer
// goes; the device only moves samples.
class AudioDevice {
 public:
  virtual ~AudioDevice() = default;

  // Starts pulling `mixer` (mixer->Mix under Lock). Calls `pulling` on the
  // main thread once, before the first pull: from then on the device, not
  // the engine's frames, advances playback. False with the reason when
  // there is no device (the game then runs silent).
  virtual bool Open(std::shared_ptr<AudioMixer> mixer, std::function<void()> pulling, std::string* problem) = 0;
  // Stops pulling; no pull runs once this returns.
  virtual void Close() = 0;
  // Held around every pull; the engine holds it to change what plays.
  virtual void Lock() {}
  virtual void Unlock() {}
  // While the game is out of sight.
  virtual void Pause(bool /*paused*/) {}
};

}  // namespace engine
