#pragma once

#include <deque>
#include <functional>
#include <mutex>

#include "engine/core/RunBeside.h"

namespace engine {

// Decodings done one after another on a single thread beside the main one,
// in the order they were added. One at a time, so that the picture the
// first frame waits for never shares the machine with the others: a
// picture wanted before its turn is decoded by the thread that wants it
// (Image::EnsureDecoded), and its turn then finds nothing to do.
//
// Add is called from one thread at a time (the loading thread, then the
// main thread); the jobs run on the queue's.
class DecodeQueue {
 public:
  explicit DecodeQueue(RunBeside beside) : beside_(std::move(beside)) {}
  // Starts nothing more and waits for the job under way.
  ~DecodeQueue();
  DecodeQueue(const DecodeQueue&) = delete;
  DecodeQueue& operator=(const DecodeQueue&) = delete;

  // Queues the job; false when no thread could be had (the job is not kept
  // and the caller does the work itself).
  bool Add(std::function<void()> job);
  // The jobs not yet started.
  size_t waiting() const;

 private:
  void Work();

  RunBeside beside_;
  mutable std::mutex mutex_;
  std::deque<std::function<void()>> jobs_;
  bool working_ = false;   // a thread is taking jobs
  bool stopping_ = false;
  Waiter worker_;  // the last thread started
};

}  // namespace engine
