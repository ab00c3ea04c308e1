#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDecoder.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/VorbisStream.h"

// The mixer's goal: one second of output from 16 playing sources in well
// under 2 ms, pulled in device-sized blocks. The music's: loading it costs
// the start of the game well under a millisecond, and no step of decoding
// it as it plays takes more than a fraction of a device buffer (11.6 ms).
// The device's callback: never more than a quarter of its buffer's time,
// whatever plays (BM_DeviceCallbackWorstCase).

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

// ------------------------------------------------------------ the music

// A file of the staged assets beside bin/.
std::string AudioFile(const std::string& name) {
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  std::ifstream in(exe.parent_path().parent_path() / "assets" / "audio" / name, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

const char* const kClips[] = {"bgm", "bgmLow", "bgmMid", "bgmHigh", "win", "lose", "sfx_success", "sfx_fail"};

// What loading the game's eight clips costs: every page checked, nothing decoded.
void BM_VorbisOpenTheGamesClips(benchmark::State& state) {
  std::vector<std::string> files;
  for (const char* name : kClips) files.push_back(AudioFile(std::string(name) + ".ogg"));
  for (auto _ : state) {
    for (const std::string& bytes : files) {
      std::string problem;
      auto clip = AudioClip::OpenVorbis(bytes, "clip.ogg", &problem);
      if (!clip) state.SkipWithError(problem.c_str());
      benchmark::DoNotOptimize(clip.get());
    }
  }
  state.SetLabel("8 clips, 0.7 MB");
}
BENCHMARK(BM_VorbisOpenTheGamesClips)->Unit(benchmark::kMicrosecond);

// Opening the title music and decoding its start: whole, what decoding it
// at start would cost (and four such loops); one piece, what the first mix
// of it costs (the decoder's set-up included).
void BM_VorbisDecodeTheTitleMusic(benchmark::State& state, bool whole) {
  const std::string bytes = AudioFile("bgm.ogg");
  for (auto _ : state) {
    std::string problem;
    auto clip = AudioClip::OpenVorbis(bytes, "bgm.ogg", &problem);
    if (!clip || !(whole ? clip->PrepareAll() : clip->Prepare(0, 1))) state.SkipWithError("bgm.ogg does not decode");
    benchmark::DoNotOptimize(clip->samples());
  }
  state.SetLabel(whole ? "40 s, 22050 Hz mono" : "4096 frames, 0.19 s");
}
BENCHMARK_CAPTURE(BM_VorbisDecodeTheTitleMusic, whole, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_VorbisDecodeTheTitleMusic, firstPiece, false)->Unit(benchmark::kMicrosecond);

// A swap of the band music at the same position: a seek and one piece.
void BM_VorbisSeekAndPiece(benchmark::State& state) {
  std::string problem;
  auto stream = engine::VorbisStream::Open(AudioFile("bgm.ogg"), "bgm.ogg", &problem);
  if (!stream) {
    state.SkipWithError(problem.c_str());
    return;
  }
  std::vector<int16_t> piece(AudioClip::kPieceFrames);
  int64_t at = 0;
  for (auto _ : state) {
    at = (at + 331 * AudioClip::kPieceFrames / 2) % (stream->frames() - AudioClip::kPieceFrames);
    if (!stream->Decode(at, AudioClip::kPieceFrames, piece.data(), &problem)) state.SkipWithError(problem.c_str());
    benchmark::DoNotOptimize(piece.data());
  }
  state.SetLabel("4096 frames");
}
BENCHMARK(BM_VorbisSeekAndPiece)->Unit(benchmark::kMicrosecond);

// The worst a sound device's callback meets in the game: the first play of
// a song at a point well into it (never decoded, so its decoder must go
// through everything before it), and the band music swapped in at that same
// point. With a decoder thread, as the desktop runs, the callback only mixes
// what is ready; without one, as every device pulled before decoding ahead,
// it decodes in the callback. The callbacks come at a device's pace, and
// each iteration goes through a song's points 0, 4, ..., 36 s with fresh
// clips. "worst_cpu_ms" is the most time the
// thread spent in one callback of 512 frames (11.6 ms of sound) and
// "buffer_share" that over the buffer's time: the goal is at most 0.25.
// "worst_ms" is the same by the wall clock, which on a busy machine also
// counts the thread waiting for a core; "over_quarter" counts the
// callbacks past the goal.
double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

void BM_DeviceCallbackWorstCase(benchmark::State& state) {
  const bool ahead = state.range(0) != 0;
  const std::string title = AudioFile("bgm.ogg"), band = AudioFile("bgmHigh.ogg");
  constexpr int kBlock = 512;
  const double bufferMs = 1000.0 * kBlock / AudioMixer::kSampleRate;
  engine::AudioDecoder& decoder = engine::AudioDecoder::Shared();
  if (ahead) decoder.StartThread();
  std::vector<float> out(size_t(kBlock) * AudioMixer::kChannels);
  double worst = 0, worstCpu = 0;
  int64_t callbacks = 0, slow = 0;
  for (auto _ : state) {
    for (int second = 0; second < 40; second += 4) {
      std::string problem;
      auto first = AudioClip::OpenVorbis(title, "bgm.ogg", &problem);
      auto swapped = AudioClip::OpenVorbis(band, "bgmHigh.ogg", &problem);
      if (!first || !swapped) {
        state.SkipWithError(problem.c_str());
        break;
      }
      AudioMixer mixer;
      mixer.SetDecoder(ahead ? &decoder : nullptr);
      AudioMixer::Channel music;
      music.loop = true;
      mixer.Add(&music);
      auto next = std::chrono::steady_clock::now();
      auto callback = [&] {
        std::this_thread::sleep_until(next);
        next += std::chrono::microseconds(int64_t(bufferMs * 1000));
        const auto start = std::chrono::steady_clock::now();
        const double startCpu = ThreadCpuMs();
        mixer.Mix(out.data(), kBlock);
        const double cpu = ThreadCpuMs() - startCpu;
        const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
        worst = std::max(worst, took.count());
        worstCpu = std::max(worstCpu, cpu);
        if (cpu > bufferMs / 4) ++slow;
        ++callbacks;
        benchmark::DoNotOptimize(out.data());
      };
      music.Assign(first.get());
      music.SetTime(second);
      music.Play();
      // Until the first song is heard where it was started.
      auto at = [&] { return int64_t(music.Time() * first->sampleRate()); };
      for (int i = 0; i < 400 && !first->Ready(at(), at() + 2); ++i) callback();
      for (int i = 0; i < 4; ++i) callback();
      const double position = music.Time();
      music.Assign(swapped.get());
      music.SetTime(position);
      music.Play();
      for (int i = 0; i < 30; ++i) callback();
      mixer.Clear();
    }
  }
  if (ahead) decoder.StopThread();
  state.counters["worst_ms"] = worst;
  state.counters["worst_cpu_ms"] = worstCpu;
  state.counters["buffer_share"] = worstCpu / bufferMs;
  state.counters["callbacks"] = double(callbacks);
  state.counters["over_quarter"] = double(slow);
  state.SetLabel(ahead ? "decoded ahead on a thread" : "decoded in the callback");
}
BENCHMARK(BM_DeviceCallbackWorstCase)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
