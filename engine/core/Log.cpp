#include "engine/core/Log.h"

#include <cstdio>
#include <mutex>

namespace engine {

namespace {
// Lines come from the threads beside the main one too (the main scene
// loading while the window opens, the storage's writer): one at a time,
// whole.
struct LogState {
  std::mutex mutex;
  bool echo = true;
  bool capturing = false;
  std::vector<LogRecord> captured;
  std::function<void(const LogRecord&)> listener;
};
LogState& State() {
  // Made on first use, so logging also works while other files' globals are being set up.
  static LogState state;
  return state;
}
}  // namespace

const char* Log::LevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "info";
}

std::string Log::Line(LogLevel level, std::string_view text) {
  std::string line = LevelName(level);
  line += ": ";
  line += text;
  return line;
}

void Log::Write(LogLevel level, std::string_view text) {
  LogState& s = State();
  std::function<void(const LogRecord&)> listener;
  {
    std::lock_guard lock(s.mutex);
    if (s.echo) {
      std::string line = Line(level, text);
      line += '\n';
      std::fwrite(line.data(), 1, line.size(), stderr);
    }
    if (s.capturing) s.captured.push_back({level, std::string(text)});
    listener = s.listener;
  }
  // Outside the lock: a listener may log in turn.
  if (listener) listener({level, std::string(text)});
}

void Log::SetEcho(bool echo) {
  std::lock_guard lock(State().mutex);
  State().echo = echo;
}
bool Log::Echo() {
  std::lock_guard lock(State().mutex);
  return State().echo;
}
void Log::StartCapture() {
  std::lock_guard lock(State().mutex);
  State().capturing = true;
  State().captured.clear();
}
void Log::StopCapture() {
  std::lock_guard lock(State().mutex);
  State().capturing = false;
}
const std::vector<LogRecord>& Log::Captured() { return State().captured; }
void Log::ClearCaptured() {
  std::lock_guard lock(State().mutex);
  State().captured.clear();
}
void Log::SetListener(std::function<void(const LogRecord&)> listener) {
  std::lock_guard lock(State().mutex);
  State().listener = std::move(listener);
}

}  // namespace engine
