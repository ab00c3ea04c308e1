#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {

class AudioClip;
class AudioDecoder;

// The engine's software mixer. Every audio source owns a channel: the clip
// assigned to it plus the one-shots layered over it. Mix renders all of them
// into interleaved F32 stereo at 44100 Hz, resampling each clip linearly from
// its own rate, and advances their playback: a device's callback or, with no
// device, the engine's frame time (AudioModule) drives it, never both.
//
// A compressed clip is decoded piece by piece before it is heard. Without a
// device the mixer decodes what it is about to read itself. Pulled by a
// device (SetDecoder), it asks the decoder for the pieces each voice will
// need next, ahead of it, and mixes only pieces that are ready. Should the
// decoder be behind, the mixer decodes the clip's next piece itself, which
// costs a small share of a callback; a piece that would take a jump through
// the clip (a song started or swapped in well into it) is never decoded
// here. Until it is ready the voice waits where it is (a sound starts a
// moment late rather than the device going short), except a clip swapped in
// for a playing one: the old clip plays on in its place, the new one's
// position moving with it, until the new one is ready where it plays (a
// song swapped for another at the same point keeps playing without a gap).
// A clip whose file is still on its way (AudioClip::Awaiting) keeps its
// source playing, silent or with the clip it took over from, and is heard
// from its start once it arrives.
//
// Threads: a device pulls on its own thread. The engine, attaching one
// (Engine::OpenAudio), installs its device lock (SetLock); the main thread takes it (Guard) around
// every change or read of channel state, and Mix runs with it already held
// (as an SDL callback does). Without a device the lock is empty and free.
class AudioMixer {
 public:
  static constexpr int kSampleRate = 44100;
  static constexpr int kChannels = 2;
  // Layered one-shots per source; the oldest makes way beyond this.
  static constexpr size_t kMaxOneShots = 32;
  // Frames mixed in one piece; a longer Mix call is split.
  static constexpr int kMaxBlock = 4096;
  // The mix never goes above this (about -0.3 dBFS): a limiter turns the
  // whole mix down for a moment where the sources would add up beyond it.
  static constexpr float kLimiterCeiling = 0.966f;
  // Seconds the limiter takes to let the mix back up (time constant).
  static constexpr double kLimiterRelease = 0.08;

  // One clip being played: position and step in frames of the clip, 32.32
  // fixed point, so advancing by N output frames is exact whether it happens
  // in one call or many.
  struct Voice {
    AudioClip* clip = nullptr;
    uint64_t position = 0;
    uint64_t step = 0;
    float scale = 1.0f;     // a one-shot's own volume factor
    float lastGain = -1.0f; // gain at the end of the last mix (ramped to the new one); < 0: none yet
  };

  // The playing state of one audio source.
  struct Channel {
    Voice main;             // the assigned clip (main.clip)
    // The clip main took over from while it played, heard until main is
    // ready where it plays.
    Voice standIn;
    bool mainPlaying = false;
    bool loop = false;
    float volume = 1.0f;
    // The player's volume for this kind of sound, over the source's own.
    float outputVolume = 1.0f;
    std::vector<Voice> oneShots;

    bool isPlaying() const { return mainPlaying || !oneShots.empty(); }

    // The operations of an audio source; the caller holds the mixer's lock.
    void Assign(AudioClip* clip);  // a different clip stops the main voice and rewinds
    void Play();                         // from the current position; a playing clip restarts
    void PlayOneShot(AudioClip* clip, float scale);
    void Stop();                         // everything, rewound
    double Time() const;                 // seconds into the assigned clip
    void SetTime(double seconds);        // wraps when looping, else clamped to the clip
  };

  AudioMixer() : monoBus_(kMaxBlock) {}
  AudioMixer(const AudioMixer&) = delete;
  AudioMixer& operator=(const AudioMixer&) = delete;

  void Add(Channel* channel);
  void Remove(Channel* channel);
  // Removes every channel (the engine is going away while a device may still pull).
  void Clear();

  // Writes `frames` stereo frames (2 * frames floats) and advances every
  // channel by as much. The caller holds the lock.
  void Mix(float* out, int frames);

  // Output gain over everything, kept within 0..1.
  float masterVolume() const { return masterVolume_; }
  void SetMasterVolume(float volume);

  // Decodes ahead through this decoder from now on (nullptr: the mixer
  // decodes itself, as without a device). The caller holds the lock.
  void SetDecoder(AudioDecoder* decoder) { decoder_ = decoder; }
  AudioDecoder* decoder() const { return decoder_; }
  // Frames a voice's pieces are asked for ahead of where it plays.
  static constexpr int64_t kDecodeAhead = 2 * 4096;

  // Total frames mixed so far.
  uint64_t framesMixed() const { return framesMixed_; }
  // The limiter's gain now: 1 while the mix stays below the ceiling.
  float limiterGain() const { return limiterGain_; }

  // What went wrong decoding clips since the last call, one message per
  // clip that failed (it plays on, silent where it failed), for the main
  // thread to report. The caller holds the lock.
  std::vector<std::string> TakeDecodeProblems();

  void SetLock(std::function<void()> lock, std::function<void()> unlock);
  void Lock() const {
    if (lock_) lock_();
  }
  void Unlock() const {
    if (unlock_) unlock_();
  }

  // Holds the mixer's lock for a scope; a null mixer is fine.
  class Guard {
   public:
    explicit Guard(const AudioMixer* mixer) : mixer_(mixer) {
      if (mixer_) mixer_->Lock();
    }
    ~Guard() {
      if (mixer_) mixer_->Unlock();
    }
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;

   private:
    const AudioMixer* mixer_;
  };

  // Step of a clip at this rate, in clip frames per output frame (32.32).
  static uint64_t StepFor(int sampleRate);

 private:
  void MixBlock(float* out, int frames);
  // Whether a voice's next `frames` can be mixed now; decodes them without
  // a decoder, asks for them (and what follows) with one.
  bool Available(const Voice& v, bool loop, int frames);

  std::vector<Channel*> channels_;
  std::vector<float> monoBus_;
  std::vector<std::string> decodeProblems_;
  AudioDecoder* decoder_ = nullptr;
  float masterVolume_ = 1.0f;
  float limiterGain_ = 1.0f;
  uint64_t framesMixed_ = 0;
  std::function<void()> lock_;
  std::function<void()> unlock_;
};

}  // namespace engine
