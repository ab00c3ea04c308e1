#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDecoder.h"

namespace engine {

namespace {

constexpr double kOne = 4294967296.0;  // 1.0 in 32.32 fixed point
constexpr float kFracScale = 1.0f / 4294967296.0f;
constexpr float kPcmScale = 1.0f / 32768.0f;
// The limiter's gain recovers by this share of its distance to 1 each frame:
// a time constant of AudioMixer::kLimiterRelease seconds.
const float kLimiterRecovery = float(1.0 - std::exp(-1.0 / (AudioMixer::kLimiterRelease * AudioMixer::kSampleRate)));

float Clamp01(float v) { return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f; }  // NaN gives 0

// Adds one voice into `out` (the mono bus for a mono clip, the stereo
// output for a stereo one), ramping its gain from g0 to g1 across the call so
// volume changes between mixes do not click. False once a clip that does not
// loop has played its last frame.
// A steady gain keeps the running sum of the ramp out of the loop, which
// would otherwise be its longest chain of dependent steps.
template <int C, bool Ramp>
bool RenderVoice(AudioMixer::Voice& v, bool loop, float g0, float g1, float* out, int frames) {
  const AudioClip& clip = *v.clip;
  const int64_t n = clip.frames();
  if (n <= 0 || v.step == 0) return false;
  const int16_t* d = clip.samples();
  const uint64_t end = uint64_t(n) << 32;
  // Below this position the frame after the current one is inside the clip.
  const uint64_t lastFrame = uint64_t(n - 1) << 32;
  const uint64_t step = v.step;
  uint64_t pos = v.position;
  float g = g0 * kPcmScale;
  const float dg = (g1 - g0) * kPcmScale / float(frames);

  int done = 0;
  while (done < frames) {
    if (pos >= end) {
      if (!loop) break;
      pos %= end;
    }
    const bool inner = pos < lastFrame;
    const uint64_t limit = inner ? lastFrame : end;
    const uint64_t run = (limit - pos + step - 1) / step;
    const int todo = int(std::min<uint64_t>(run, uint64_t(frames - done)));
    float* o = out + C * done;
    if (inner) {
      for (int i = 0; i < todo; ++i) {
        const size_t idx = size_t(pos >> 32);
        const float frac = float(uint32_t(pos)) * kFracScale;
        const int16_t* a = d + idx * C;
        if constexpr (C == 1) {
          o[0] += (float(a[0]) + float(a[1] - a[0]) * frac) * g;
        } else {
          o[0] += (float(a[0]) + float(a[2] - a[0]) * frac) * g;
          o[1] += (float(a[1]) + float(a[3] - a[1]) * frac) * g;
        }
        o += C;
        pos += step;
        if constexpr (Ramp) g += dg;
      }
    } else {
      // The clip's last frame leads into its first when looping, else holds.
      const int16_t* a = d + size_t(n - 1) * C;
      const int16_t* b = loop ? d : a;
      for (int i = 0; i < todo; ++i) {
        const float frac = float(uint32_t(pos)) * kFracScale;
        if constexpr (C == 1) {
          o[0] += (float(a[0]) + float(b[0] - a[0]) * frac) * g;
        } else {
          o[0] += (float(a[0]) + float(b[0] - a[0]) * frac) * g;
          o[1] += (float(a[1]) + float(b[1] - a[1]) * frac) * g;
        }
        o += C;
        pos += step;
        if constexpr (Ramp) g += dg;
      }
    }
    done += todo;
  }
  if (loop && pos >= end) pos %= end;
  v.position = pos;
  return loop || pos < end;
}

// What a mix of `frames` output frames reads of a voice's clip: from its
// position to where the mix takes it, and one frame more (the interpolation
// reads ahead), across the loop point when it loops. At most two ranges.
struct ClipRanges {
  int64_t first[2], end[2];
  int count = 0;
};

ClipRanges RangesRead(const AudioMixer::Voice& v, bool loop, int64_t frames, int64_t extra) {
  const int64_t n = v.clip->frames();
  const int64_t first = int64_t(v.position >> 32);
  const int64_t end = int64_t((v.position + v.step * uint64_t(frames)) >> 32) + 2 + extra;
  ClipRanges r;
  if (!loop || end <= n) {
    r = {{first, 0}, {end, 0}, 1};
  } else if (end - first >= n) {
    r = {{0, 0}, {n, 0}, 1};
  } else {
    r = {{first, 0}, {n, end - n}, 2};
  }
  return r;
}

// Moves a voice on as a mix of `frames` would, without mixing it. False once
// a clip that does not loop has played its last frame.
bool Skip(AudioMixer::Voice& v, bool loop, int frames) {
  const uint64_t end = uint64_t(v.clip->frames()) << 32;
  if (end == 0 || v.step == 0) return false;
  v.position += v.step * uint64_t(frames);
  if (v.position < end) return true;
  if (!loop) return false;
  v.position %= end;
  return true;
}

bool Render(AudioMixer::Voice& v, bool loop, float target, float* mono, float* stereo, int frames) {
  float from = v.lastGain < 0.0f ? target : v.lastGain;
  v.lastGain = target;
  const bool ramp = from != target;
  if (v.clip->channels() == 2)
    return ramp ? RenderVoice<2, true>(v, loop, from, target, stereo, frames)
                : RenderVoice<2, false>(v, loop, from, target, stereo, frames);
  return ramp ? RenderVoice<1, true>(v, loop, from, target, mono, frames)
              : RenderVoice<1, false>(v, loop, from, target, mono, frames);
}

}  // namespace

uint64_t AudioMixer::StepFor(int sampleRate) {
  if (sampleRate <= 0) return 0;
  return uint64_t(std::llround(double(sampleRate) * kOne / kSampleRate));
}

void AudioMixer::Channel::Assign(AudioClip* clip) {
  if (clip == main.clip) return;
  // A clip swapped in while one plays (and not swapped out again before it
  // was heard) lets the playing one stand in while it is decoded.
  if (!mainPlaying) standIn = Voice{};
  else if (!standIn.clip) standIn = main;
  main = Voice{};
  main.clip = clip;
  main.step = clip ? StepFor(clip->sampleRate()) : 0;
  mainPlaying = false;
}

void AudioMixer::Channel::Play() {
  if (!main.clip) return;
  if (mainPlaying) main.position = 0;
  mainPlaying = true;
}

void AudioMixer::Channel::PlayOneShot(AudioClip* clip, float scale) {
  if (!clip || clip->frames() == 0) return;
  if (oneShots.size() >= kMaxOneShots) oneShots.erase(oneShots.begin());
  Voice v;
  v.clip = clip;
  v.step = StepFor(clip->sampleRate());
  v.scale = Clamp01(scale);
  oneShots.push_back(v);
}

void AudioMixer::Channel::Stop() {
  mainPlaying = false;
  standIn = Voice{};
  main.position = 0;
  main.lastGain = -1.0f;
  oneShots.clear();
}

double AudioMixer::Channel::Time() const {
  if (!main.clip || main.clip->sampleRate() <= 0) return 0.0;
  return double(main.position) / kOne / main.clip->sampleRate();
}

void AudioMixer::Channel::SetTime(double seconds) {
  if (!main.clip) return;
  const double n = double(main.clip->frames());
  double frames = seconds * main.clip->sampleRate();
  if (!(frames > 0.0) || n <= 0.0) {  // also NaN
    main.position = 0;
    return;
  }
  if (frames >= n) {
    if (!loop) {
      main.position = uint64_t(main.clip->frames()) << 32;
      return;
    }
    frames = std::fmod(frames, n);
  }
  main.position = std::min(uint64_t(frames * kOne), (uint64_t(main.clip->frames()) << 32) - 1);
}

void AudioMixer::Add(Channel* channel) {
  Guard guard(this);
  if (std::find(channels_.begin(), channels_.end(), channel) == channels_.end()) channels_.push_back(channel);
}

void AudioMixer::Remove(Channel* channel) {
  Guard guard(this);
  channels_.erase(std::remove(channels_.begin(), channels_.end(), channel), channels_.end());
}

void AudioMixer::Clear() {
  Guard guard(this);
  channels_.clear();
}

void AudioMixer::SetMasterVolume(float volume) {
  Guard guard(this);
  masterVolume_ = Clamp01(volume);
}

void AudioMixer::SetLock(std::function<void()> lock, std::function<void()> unlock) {
  lock_ = std::move(lock);
  unlock_ = std::move(unlock);
}

std::vector<std::string> AudioMixer::TakeDecodeProblems() {
  std::vector<std::string> taken;
  taken.swap(decodeProblems_);
  return taken;
}

void AudioMixer::Mix(float* out, int frames) {
  // In pieces no longer than the mono bus, so a device never makes it grow.
  while (frames > kMaxBlock) {
    MixBlock(out, kMaxBlock);
    out += size_t(kMaxBlock) * kChannels;
    frames -= kMaxBlock;
  }
  if (frames > 0) MixBlock(out, frames);
}

bool AudioMixer::Available(const Voice& v, bool loop, int frames) {
  AudioClip& clip = *v.clip;
  if (clip.decoded()) return true;
  if (!decoder_) {
    const ClipRanges r = RangesRead(v, loop, frames, 0);
    bool ok = true;
    for (int i = 0; i < r.count; ++i) ok = clip.Prepare(r.first[i], r.end[i]) && ok;
    if (!ok) decodeProblems_.push_back(clip.decodeProblem());
    return true;
  }
  const ClipRanges wanted = RangesRead(v, loop, frames, kDecodeAhead);
  bool asked = false;
  for (int i = 0; i < wanted.count; ++i) asked = clip.Want(wanted.first[i], wanted.end[i]) || asked;
  if (asked) decoder_->Wake();
  // Behind the decoder's thread, the piece that comes next in the clip is
  // decoded here (one piece costs a small share of a callback); a piece
  // that takes a jump to reach waits for the thread.
  const ClipRanges r = RangesRead(v, loop, frames, 0);
  for (int i = 0; i < r.count; ++i) {
    for (int64_t missing; (missing = clip.FirstMissing(r.first[i], r.end[i])) >= 0;) {
      std::string problem;
      if (!clip.DecodeNext(missing, &problem)) return false;
      if (!problem.empty()) decodeProblems_.push_back(std::move(problem));
    }
  }
  return true;
}

void AudioMixer::MixBlock(float* out, int frames) {
  // Mono clips are summed on a mono bus and spread to both sides once at
  // the end, which halves their work.
  float* mono = monoBus_.data();
  std::fill(out, out + size_t(frames) * kChannels, 0.0f);
  std::fill(mono, mono + frames, 0.0f);
  for (Channel* c : channels_) {
    if (!c->isPlaying()) continue;
    const float volume = c->volume * c->outputVolume;
    if (c->mainPlaying) {
      bool playing = false;
      // A clip whose file arrived since it was assigned had no rate then.
      if (c->main.clip && c->main.step == 0) c->main.step = StepFor(c->main.clip->sampleRate());
      if (c->main.clip && c->main.clip->awaited()) {
        // Its file is on the way: what it took over from plays on
        // meanwhile, and it is heard from its start once it arrives.
        if (c->standIn.clip && Available(c->standIn, c->loop, frames) &&
            !Render(c->standIn, c->loop, volume, mono, out, frames))
          c->standIn = Voice{};
        playing = true;
      } else if (!c->main.clip || c->main.clip->frames() <= 0 || c->main.step == 0) {
        playing = false;
      } else if (Available(c->main, c->loop, frames)) {
        c->standIn = Voice{};
        playing = Render(c->main, c->loop, volume, mono, out, frames);
      } else if (c->standIn.clip) {
        // The new clip keeps its place while the old one is heard for it.
        if (Available(c->standIn, c->loop, frames) && !Render(c->standIn, c->loop, volume, mono, out, frames))
          c->standIn = Voice{};
        playing = Skip(c->main, c->loop, frames);
      } else {
        playing = true;  // waits for its piece
      }
      if (!playing) {
        // Finished: rewound, as a source reads after its clip ends.
        c->mainPlaying = false;
        c->main.position = 0;
        c->main.lastGain = -1.0f;
        c->standIn = Voice{};
      }
    }
    auto& shots = c->oneShots;
    size_t kept = 0;
    for (size_t i = 0; i < shots.size(); ++i) {
      // A one-shot whose start is not decoded yet waits for it.
      const bool waits = !Available(shots[i], false, frames);
      if (waits || Render(shots[i], false, volume * shots[i].scale, mono, out, frames)) {
        if (kept != i) shots[kept] = shots[i];
        ++kept;
      }
    }
    shots.resize(kept);
  }
  // The limiter: a frame that would pass the ceiling lowers the gain at
  // once just enough to meet it (both sides alike, so the stereo picture
  // holds), and the gain comes back towards 1 over about kLimiterRelease.
  // Nothing ever reaches full scale, and a loud moment dips the mix
  // instead of clipping it.
  const float master = masterVolume_;
  float gain = limiterGain_;
  for (int i = 0; i < frames; ++i) {
    const float l = (out[2 * i] + mono[i]) * master;
    const float r = (out[2 * i + 1] + mono[i]) * master;
    const float peak = std::max(std::fabs(l), std::fabs(r));
    if (peak * gain > kLimiterCeiling) gain = kLimiterCeiling / peak;
    out[2 * i] = l * gain;
    out[2 * i + 1] = r * gain;
    gain += (1.0f - gain) * kLimiterRecovery;
  }
  limiterGain_ = gain;
  framesMixed_ += uint64_t(frames);
}

}  // namespace engine
