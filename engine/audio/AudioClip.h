#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/Asset.h"

namespace engine {

// A sound held in memory as 16-bit PCM, mono or stereo, at its own sample
// rate (the mixer resamples). Loaded from "<path>.wav" by the resource store
// ({"asset": "audio/bgm"}, ResourceStore::Load<AudioClip>("audio/bgm")).
class AudioClip : public Asset {
 public:
  // Interleaved frames (one sample per channel each).
  AudioClip(std::string name, int sampleRate, int channels, std::vector<int16_t> samples);
  std::string_view TypeName() const override { return "engine.AudioClip"; }

  // The file's stem ("sfx_success"), as the framework reports it.
  const std::string& name() const { return name_; }
  int sampleRate() const { return sampleRate_; }
  int channels() const { return channels_; }
  int64_t frames() const { return frames_; }
  float length() const { return sampleRate_ > 0 ? float(double(frames_) / sampleRate_) : 0.0f; }
  const int16_t* samples() const { return samples_.data(); }

  // A RIFF/WAVE file of 16-bit PCM, one or two channels, any rate. nullptr
  // with a problem that starts with `file` when the bytes are not one.
  static std::unique_ptr<AudioClip> DecodeWav(std::string_view bytes, const std::string& file, std::string* problem);

 private:
  std::string name_;
  int sampleRate_;
  int channels_;
  int64_t frames_;
  std::vector<int16_t> samples_;
};

}  // namespace engine
