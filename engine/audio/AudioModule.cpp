#include "engine/audio/AudioModule.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioDecoder.h"
#include "engine/core/Errors.h"
#include "engine/core/Log.h"
#include "engine/core/RunningEngine.h"

namespace engine {

namespace {
// After drawing; the mixer only needs to run after end-of-frame destruction,
// which the frame does before every module's audio step.
const bool registered = EngineModule::Register(900, [](const ModuleContext&) { return std::make_unique<AudioModule>(); });
}  // namespace

AudioModule::AudioModule() : mixer_(std::make_shared<AudioMixer>()) {}

AudioModule::~AudioModule() {
  // A device may still hold the mixer; leave it nothing to play.
  mixer_->Clear();
  if (decoderThread_) AudioDecoder::Shared().StopThread();
}

AudioModule& AudioModule::Current() {
  if (AudioModule* module = RunningEngine::Get("the sound").audio) return *module;
  throw NoEngineError("the sound was asked for, but the engine has no sound module");
}

std::shared_ptr<AudioMixer> AudioModule::AttachDevice(std::function<void()> lock, std::function<void()> unlock,
                                                      Decoding decoding) {
  mixer_->SetLock(std::move(lock), std::move(unlock));
  {
    AudioMixer::Guard guard(mixer_.get());
    mixer_->SetDecoder(&AudioDecoder::Shared());
  }
  if (decoding == Decoding::OnThread && !decoderThread_) {
    AudioDecoder::Shared().StartThread();
    decoderThread_ = true;
  }
  deviceDriven_ = true;
  pendingFrames_ = 0.0;
  lastOutput_.clear();
  return mixer_;
}

void AudioModule::DetachDevice() {
  // The device has stopped pulling: the mixer decodes for itself again.
  mixer_->SetLock(nullptr, nullptr);
  mixer_->SetDecoder(nullptr);
  if (decoderThread_) AudioDecoder::Shared().StopThread();
  decoderThread_ = false;
  deviceDriven_ = false;
  pendingFrames_ = 0.0;
}

void AudioModule::OnAudio(float dt) {
  if (!deviceDriven_) Advance(dt);
  else if (!decoderThread_) AudioDecoder::Shared().DecodeWanted();
  ReportDecodeProblems();
}

void AudioModule::Advance(float dt) {
  lastOutput_.clear();
  if (!(dt > 0.0f)) return;
  pendingFrames_ += double(dt) * AudioMixer::kSampleRate;
  double whole = std::floor(pendingFrames_);
  pendingFrames_ -= whole;
  int frames = int(whole);
  lastOutput_.resize(size_t(frames) * AudioMixer::kChannels);
  // In device-sized blocks, so a long frame ramps and ends voices as a device would.
  constexpr int kBlock = 1024;
  for (int done = 0; done < frames; done += kBlock)
    mixer_->Mix(lastOutput_.data() + size_t(done) * AudioMixer::kChannels, std::min(kBlock, frames - done));
}

void AudioModule::ReportDecodeProblems() {
  std::vector<std::string> problems;
  {
    AudioMixer::Guard guard(mixer_.get());
    problems = mixer_->TakeDecodeProblems();
  }
  for (std::string& problem : AudioDecoder::Shared().TakeProblems()) problems.push_back(std::move(problem));
  for (const std::string& problem : problems) Log::Warning(problem + "; it plays on silent from there");
}

}  // namespace engine
