#pragma once

#include <string>
#include <string_view>
#include <utility>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/Settings.h"

namespace engine {
class Object;
}

namespace Korvane {

// The framework's logging facade. Framework code reports what it does here;
// in the release configuration every call is dropped before anything is
// formatted or even looked at, so a faulty format string costs nothing and
// breaks nothing there. In the development configuration the messages go to
// the host log at the severity the operation names.
//
// The format operations take fmt's positional placeholders ({0}, {1}, ...),
// which is the syntax the framework's messages are written in.
class ConsoleDebugger {
 public:
  static void Log(std::string_view debug) { Write(engine::LogLevel::Info, debug); }
  static void LogWarning(std::string_view debug) { Write(engine::LogLevel::Warning, debug); }
  static void LogError(std::string_view debug) { Write(engine::LogLevel::Error, debug); }

  template <class... Args>
  static void LogFormat(std::string_view debug, Args&&... args) {
    WriteFormat(engine::LogLevel::Info, debug, std::forward<Args>(args)...);
  }
  template <class... Args>
  static void LogWarningFormat(std::string_view debug, Args&&... args) {
    WriteFormat(engine::LogLevel::Warning, debug, std::forward<Args>(args)...);
  }
  template <class... Args>
  static void LogErrorFormat(std::string_view debug, Args&&... args) {
    WriteFormat(engine::LogLevel::Error, debug, std::forward<Args>(args)...);
  }

 private:
  friend struct ConsoleDebuggerAccess;  // the tests reach DebugSource through it

  static void Write(engine::LogLevel level, std::string_view debug) {
    if (!engine::Settings::Development()) return;
    engine::Log::Write(level, debug);
  }

  template <class... Args>
  static void WriteFormat(engine::LogLevel level, std::string_view format, Args&&... args) {
    if (!engine::Settings::Development()) return;
    std::string text;
    try {
      text = fmt::vformat(format, fmt::make_format_args(args...));
    } catch (const fmt::format_error& e) {
      // A faulty message must not take the caller down in development
      // either; say what was wrong with it instead.
      WriteBadFormat(level, format, e.what());
      return;
    }
    engine::Log::Write(level, text);
  }
  static void WriteBadFormat(engine::LogLevel level, std::string_view format, const char* reason);

  // "(Source: <the object's text form>) " in front of the message, or the
  // message unchanged without a source.
  static std::string DebugSource(std::string_view debug, const engine::Object* source);
};

// The host engine's usual text for an engine object: its name followed by
// its kind in brackets ("Toolbox (SceneObject)", "Audio (Korvane.Audio.AudioManager)").
std::string ObjectText(const engine::Object& object);

}  // namespace Korvane
