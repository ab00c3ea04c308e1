#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogRecord {
  LogLevel level;
  std::string text;
};

// The host log: always written, one line per message ("info: ...",
// "warning: ...", "error: ..."), to standard error unless echo is off.
// A capture keeps every record so tests can assert exact texts. Any thread
// may write (each record lands whole); Captured() is read on the main
// thread once the threads that logged are done. A listener is called on the
// thread that wrote the line.
class Log {
 public:
  static void Info(std::string_view text) { Write(LogLevel::Info, text); }
  static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
  static void Error(std::string_view text) { Write(LogLevel::Error, text); }
  static void Write(LogLevel level, std::string_view text);

  static std::string Line(LogLevel level, std::string_view text);
  static const char* LevelName(LogLevel level);

  // Capturing and echoing are process-wide switches owned by whoever runs
  // the engine (the runner, a test fixture).
  static void SetEcho(bool echo);
  static bool Echo();
  static void StartCapture();
  static void StopCapture();
  static const std::vector<LogRecord>& Captured();
  static void ClearCaptured();
  // Called for every record after it is written (e.g. the text-mode screen).
  static void SetListener(std::function<void(const LogRecord&)> listener);
};

}  // namespace engine
