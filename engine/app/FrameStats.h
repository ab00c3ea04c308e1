#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

// What a run cost, kept by the engine while a platform shows its frames: how soon the first
// frame was on screen, and the main thread's CPU time per frame, for frames
// drawn and frames skipped because nothing changed. A frame runs from one
// FrameStarts() to the next.
class FrameStats {
 public:
  void FrameStarts();
  // The frame now running put a new picture on screen; the first one is
  // logged with its delay since the program started.
  void Drawn(std::string_view backend);
  // The log line for the end of the run; empty when no frame ran.
  std::string Summary(std::string_view backend);

  bool firstShown() const { return firstShown_; }
  // Milliseconds from the program's start to the first frame shown (-1 before).
  double firstShownMs() const { return firstShownMs_; }
  uint64_t frames() const { return frames_; }
  uint64_t unchanged() const { return unchanged_; }

  // Seconds of CPU the calling thread has used (wall time where the
  // platform has no thread clock).
  static double ThreadCpuSeconds();

 private:
  uint64_t frames_ = 0, drawn_ = 0, unchanged_ = 0;  // drawn_: after the first
  double firstFrameCpu_ = -1, drawnCpu_ = 0, slowestDrawnCpu_ = 0, idleCpu_ = 0;  // seconds
  double frameStartCpu_ = -1;
  double firstShownMs_ = -1;
  bool lastDrawn_ = false;
  bool firstShown_ = false;
};

}  // namespace engine
