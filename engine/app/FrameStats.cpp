/*
 * Sorts the calling thread's CPU time between successive frame starts into the first drawn frame,
 * later drawn frames and unchanged ones. Drawn marks the running frame, the next FrameStarts books
 * its cost by that mark, and Summary closes the last frame before formatting the totals. The clock
 * is per thread, so these calls belong on one thread.
 */
#include "engine/app/FrameStats.h"

#include <algorithm>
#include <chrono>
#include <ctime>

#include <fmt/core.h>

#include "engine/core/Log.h"

namespace engine {

namespace {
// As near to the program's start as this code gets (static initialisation,
// after the dynamic loader); the first frame's delay is measured from here.
const auto programStart = std::chrono::steady_clock::now();
}  // namespace

double FrameStats::ThreadCpuSeconds() {
  timespec t{};
  if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t) == 0) return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void FrameStats::FrameStarts() {
  const double now = ThreadCpuSeconds();
  // The first call finds -1 here: it opens a frame and counts none.
  if (frameStartCpu_ >= 0) {
    ++frames_;
    const double cpu = now - frameStartCpu_;
    if (lastDrawn_ && firstFrameCpu_ < 0) {
      // Kept out of the later frames' average and maximum, which one-time set-up cost would
      // distort.
      firstFrameCpu_ = cpu;
    } else if (lastDrawn_) {
      ++drawn_;
      drawnCpu_ += cpu;
      slowestDrawnCpu_ = std::max(slowestDrawnCpu_, cpu);
    } else {
      ++unchanged_;
      idleCpu_ += cpu;
    }
  }
  frameStartCpu_ = now;
  lastDrawn_ = false;
}

void FrameStats::Drawn(std::string_view backend) {
  lastDrawn_ = true;
  if (firstShown_) return;
  firstShown_ = true;
  firstShownMs_ = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - programStart).count();
  Log::Info(fmt::format("{}: first frame shown {:.1f} ms after start-up", backend, firstShownMs_));
}

std::string FrameStats::Summary(std::string_view backend) {
  // A second Summary would therefore count one more frame.
  FrameStarts();  // closes the frame that was running
  if (frames_ == 0) return {};
  // For example, 0.5 seconds over 250 frames gives 2 ms; no frames gives 0 instead of dividing by
  // zero.
  auto perFrame = [](double seconds, uint64_t frames) { return frames ? seconds * 1e3 / double(frames) : 0.0; };
  return fmt::format("{}: {} frames; main thread CPU: first frame {:.1f} ms, {} more drawn {:.3f} ms each "
                     "(slowest {:.1f} ms), {} unchanged {:.3f} ms each",
                     backend, frames_, std::max(firstFrameCpu_, 0.0) * 1e3, drawn_, perFrame(drawnCpu_, drawn_),
                     slowestDrawnCpu_ * 1e3, unchanged_, perFrame(idleCpu_, unchanged_));
}

}  // namespace engine
