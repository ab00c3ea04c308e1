#pragma once

#include <deque>
#include <functional>
#include <mutex>

#include "engine/core/ThreadStarter.h"

namespace engine {

// Decodings done one after another on a single thread beside the main one,
// in the order they were added, once the queue is started: the game starts
// it after its first frame, so that the pictures that frame waits for
// never share the machine with the others (those are decoded first, each
// on a thread of its own: Image::DecodeNow). A picture wanted before its
// turn is decoded by the thread that wants it (Image::EnsureDecoded), and
// its turn then finds nothing to do.
//
// Add is called from one thread at a time (the loading thread, then the
// main thread); the jobs run on the queue's.
class DecodeQueue {
 public:
  explicit DecodeQueue(ThreadStarter startThread) : startThread_(std::move(startThread)) {}
  // Starts nothing more and waits for the job under way.
  ~DecodeQueue();
  DecodeQueue(const DecodeQueue&) = delete;
  DecodeQueue& operator=(const DecodeQueue&) = delete;

  // Queues the job; false when no thread could be had (the job is not kept
  // and the caller does the work itself).
  bool Add(std::function<void()> job);
  // Jobs queued before this wait for it; after it, they start as they come.
  void Start();
  // The jobs not yet started.
  size_t waiting() const;

 private:
  bool StartWorker();  // with working_ set; false (and cleared) without a thread
  void Work();

  ThreadStarter startThread_;
  mutable std::mutex mutex_;
  std::deque<std::function<void()>> jobs_;
  bool working_ = false;   // a thread is taking jobs
  bool stopping_ = false;
  bool started_ = false;
  ThreadJoin worker_;  // the last thread started
};

}  // namespace engine
