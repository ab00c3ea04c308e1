#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"

// The mixer's goal: one second of output from 16 playing sources in well
// under 2 ms, pulled in device-sized blocks.

namespace {

using engine::AudioClip;
using engine::AudioMixer;

std::vector<int16_t> Tone(int frames, int channels, int seed) {
  std::vector<int16_t> samples(size_t(frames) * channels);
  uint32_t x = 2463534242u + uint32_t(seed);
  for (auto& s : samples) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    s = int16_t(int(x % 16000) - 8000);
  }
  return samples;
}

void MixOneSecond(benchmark::State& state, int rate, int channels) {
  constexpr int kSources = 16;
  constexpr int kBlock = 512;
  std::vector<std::unique_ptr<AudioClip>> clips;
  std::vector<AudioMixer::Channel> sources(kSources);
  AudioMixer mixer;
  for (int i = 0; i < kSources; ++i) {
    // Clip lengths that do not line up, so loops wrap at different points.
    clips.push_back(std::make_unique<AudioClip>("clip", rate, channels, Tone(rate + 977 * i, channels, i)));
    sources[i].loop = true;
    sources[i].volume = 0.5f;
    sources[i].Assign(clips.back().get());
    sources[i].Play();
    mixer.Add(&sources[i]);
  }
  std::vector<float> out(size_t(kBlock) * AudioMixer::kChannels);
  for (auto _ : state) {
    for (int done = 0; done < AudioMixer::kSampleRate; done += kBlock) {
      mixer.Mix(out.data(), kBlock);
      benchmark::DoNotOptimize(out.data());
    }
    benchmark::ClobberMemory();
  }
  state.SetLabel("16 sources, 1 s of output");
}

// The game's clips: 22050 Hz mono.
void BM_AudioMix16Sources22kMono(benchmark::State& state) { MixOneSecond(state, 22050, 1); }
BENCHMARK(BM_AudioMix16Sources22kMono)->Unit(benchmark::kMillisecond);

// The heaviest path: stereo at a rate that needs real interpolation.
void BM_AudioMix16Sources48kStereo(benchmark::State& state) { MixOneSecond(state, 48000, 2); }
BENCHMARK(BM_AudioMix16Sources48kStereo)->Unit(benchmark::kMillisecond);

}  // namespace
