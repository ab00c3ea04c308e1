#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace engine {

class AudioClip;

// Decodes compressed clips ahead of the mixer, so a sound device's callback
// never waits for a decoder. While a device pulls, the mixer only mixes
// pieces that are ready and asks here for those it will need next (Wake);
// the pieces are decoded on a thread of their own (StartThread; the one
// thread the engine starts itself, where the platform has threads), or
// else in the engine's frame (DecodeWanted).
//
// Every compressed clip registers while it lives; the decoder holds none.
class AudioDecoder {
 public:
  // The one decoder of the process.
  static AudioDecoder& Shared();

  void Register(AudioClip* clip);
  // Returns once no decode of the clip is under way, so it may go.
  void Unregister(AudioClip* clip);

  // Something was asked for: safe from a device's callback (takes no lock
  // the decoder holds while decoding, allocates nothing).
  void Wake();

  // Decodes every piece asked for, the lowest of each clip first, until
  // none is left; on the caller's thread.
  void DecodeWanted();

  // The thread runs while at least one device is attached that wants it.
  void StartThread();
  void StopThread();

  // What failed to decode since the last call, one message per clip.
  std::vector<std::string> TakeProblems();

 private:
  AudioDecoder() = default;
  void Run();

  // Held across a whole pass, so a clip never goes mid-decode.
  std::mutex work_;
  // Guards clips_; never held while decoding, so loading a clip never waits.
  std::mutex list_;
  std::vector<AudioClip*> clips_;
  std::vector<AudioClip*> pass_;  // the clips of the pass under way (work_)

  std::mutex problemsMutex_;
  std::vector<std::string> problems_;

  std::mutex wakeMutex_;
  std::condition_variable wake_;
  std::atomic<bool> pending_{false};
  bool stopping_ = false;  // under wakeMutex_
  int users_ = 0;          // under wakeMutex_
  std::thread thread_;
};

}  // namespace engine
