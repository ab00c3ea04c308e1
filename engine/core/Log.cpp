/*
 * Formats each message and hands it in turn to standard error, the capture list and the listener.
 * Each of the three is switched on its own, so a capture still fills with echo off. The switches
 * and the records share one process-wide state.
 */
#include "engine/core/Log.h"

#include <cstdio>

namespace engine {

namespace {
struct LogState {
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
  if (s.echo) {
    std::string line = Line(level, text);
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
  }
  if (s.capturing) s.captured.push_back({level, std::string(text)});
  // Comes last, so a listener that reads Captured during a capture finds this record there.
  if (s.listener) s.listener({level, std::string(text)});
}

void Log::SetEcho(bool echo) { State().echo = echo; }
bool Log::Echo() { return State().echo; }
void Log::StartCapture() {
  // A new capture drops the earlier records; StopCapture leaves them to be read.
  State().capturing = true;
  State().captured.clear();
}
void Log::StopCapture() { State().capturing = false; }
const std::vector<LogRecord>& Log::Captured() { return State().captured; }
void Log::ClearCaptured() { State().captured.clear(); }
void Log::SetListener(std::function<void(const LogRecord&)> listener) { State().listener = std::move(listener); }

}  // namespace engine
