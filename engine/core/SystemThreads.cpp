#include "engine/core/SystemThreads.h"

#include <exception>
#include <memory>
#include <system_error>
#include <thread>
#include <utility>

namespace engine {

namespace {
// A thread that is waited for when its waiter goes, called or not.
class BesideThread {
 public:
  explicit BesideThread(std::function<void()> work)
      : thread_([this, work = std::move(work)] {
          try {
            work();
          } catch (...) {
            failure_ = std::current_exception();
          }
        }) {}
  ~BesideThread() { Join(); }
  BesideThread(const BesideThread&) = delete;
  BesideThread& operator=(const BesideThread&) = delete;

  void Wait() {
    Join();
    if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
  }

 private:
  void Join() {
    if (thread_.joinable()) thread_.join();
  }
  std::exception_ptr failure_;  // before the thread, which may set it at once
  std::thread thread_;
};
}  // namespace

ThreadStarter SystemThreads() {
  return [](std::function<void()> work) -> ThreadJoin {
    std::shared_ptr<BesideThread> thread;
    try {
      thread = std::make_shared<BesideThread>(std::move(work));
    } catch (const std::system_error&) {
      return {};  // no thread to be had (the work did not start)
    }
    return [thread] { thread->Wait(); };
  };
}

}  // namespace engine
