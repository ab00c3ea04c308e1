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
  Waiter previous;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (stopping_ || !beside_) return false;
    jobs_.push_back(std::move(job));
    if (working_) return true;
    working_ = true;
  }
  // The thread that ran out of jobs has ended, or is about to: joining it
  // costs nothing.
  previous = std::exchange(worker_, nullptr);
  if (previous) previous();
  worker_ = beside_([this] { Work(); });
  if (worker_) return true;
  std::lock_guard<std::mutex> lock(mutex_);
  working_ = false;
  jobs_.pop_back();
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
