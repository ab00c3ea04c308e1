#include "engine/audio/AudioDecoder.h"

#include <algorithm>
#include <chrono>

#include "engine/audio/AudioClip.h"

namespace engine {

AudioDecoder& AudioDecoder::Shared() {
  // Never destroyed: clips of static lifetime may unregister after main.
  static AudioDecoder* decoder = new AudioDecoder();
  return *decoder;
}

void AudioDecoder::Register(AudioClip* clip) {
  std::lock_guard<std::mutex> lock(list_);
  clips_.push_back(clip);
}

void AudioDecoder::Unregister(AudioClip* clip) {
  {
    std::lock_guard<std::mutex> lock(list_);
    clips_.erase(std::remove(clips_.begin(), clips_.end(), clip), clips_.end());
  }
  // A pass that took the clip before it left the list finishes first.
  std::lock_guard<std::mutex> wait(work_);
}

void AudioDecoder::Wake() {
  // No lock here: a wake lost between the thread's check and its sleep is
  // caught by the thread's short timeout.
  pending_.store(true, std::memory_order_release);
  wake_.notify_one();
}

void AudioDecoder::DecodeWanted() {
  std::lock_guard<std::mutex> work(work_);
  pending_.store(false, std::memory_order_relaxed);
  {
    std::lock_guard<std::mutex> lock(list_);
    pass_ = clips_;
  }
  // One piece of each clip in turn, so a long jump in one song does not
  // keep the next piece of another waiting behind it.
  for (bool any = true; any;) {
    any = false;
    for (AudioClip* clip : pass_) {
      std::string problem;
      if (!clip->DecodeWanted(&problem)) continue;
      any = true;
      if (!problem.empty()) {
        std::lock_guard<std::mutex> lock(problemsMutex_);
        problems_.push_back(std::move(problem));
      }
    }
  }
  pass_.clear();
}

void AudioDecoder::StartThread() {
  std::lock_guard<std::mutex> lock(wakeMutex_);
  if (users_++ > 0) return;
  stopping_ = false;
  thread_ = std::thread([this] { Run(); });
}

void AudioDecoder::StopThread() {
  {
    std::lock_guard<std::mutex> lock(wakeMutex_);
    if (users_ == 0 || --users_ > 0) return;
    stopping_ = true;
  }
  wake_.notify_one();
  thread_.join();
}

void AudioDecoder::Run() {
  for (;;) {
    {
      std::unique_lock<std::mutex> lock(wakeMutex_);
      wake_.wait_for(lock, std::chrono::milliseconds(5),
                     [this] { return stopping_ || pending_.load(std::memory_order_acquire); });
      if (stopping_) return;
      if (!pending_.load(std::memory_order_acquire)) continue;
    }
    DecodeWanted();
  }
}

std::vector<std::string> AudioDecoder::TakeProblems() {
  std::lock_guard<std::mutex> lock(problemsMutex_);
  std::vector<std::string> taken;
  taken.swap(problems_);
  return taken;
}

}  // namespace engine
