#include "engine/assets/DecodeQueue.h"

#include <utility>

#include "engine/core/Log.h"

namespace engine {

DecodeQueue::~DecodeQueue() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
    jobs_.clear();
  }
  if (!worker_) return;
  try {
    worker_();
  } catch (const std::exception& e) {
    Log::Error(std::string("a picture's decoding failed: ") + e.what());
  }
}

bool DecodeQueue::Add(std::function<void()> job) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (stopping_ || !startThread_) return false;
    jobs_.push_back(std::move(job));
    if (working_ || !started_) return true;
    working_ = true;
  }
  if (StartWorker()) return true;
  std::lock_guard<std::mutex> lock(mutex_);
  jobs_.pop_back();
  return false;
}

void DecodeQueue::Start() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (started_ || stopping_) return;
    started_ = true;
    if (working_ || jobs_.empty()) return;
    working_ = true;
  }
  if (StartWorker()) return;
  // No thread to be had: each picture decodes on its first use, as it
  // would with no queue. The jobs only claim decodings still waiting.
  std::deque<std::function<void()>> orphans;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    orphans.swap(jobs_);
  }
}

bool DecodeQueue::StartWorker() {
  ThreadJoin previous;
  // The thread that ran out of jobs has ended, or is about to: joining it
  // costs nothing.
  previous = std::exchange(worker_, nullptr);
  if (previous) previous();
  worker_ = startThread_([this] { Work(); });
  if (worker_) return true;
  std::lock_guard<std::mutex> lock(mutex_);
  working_ = false;
  return false;
}

size_t DecodeQueue::waiting() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return jobs_.size();
}

void DecodeQueue::Work() {
  while (true) {
    std::function<void()> job;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (stopping_ || jobs_.empty()) {
        working_ = false;
        return;
      }
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    job();
  }
}

}  // namespace engine
