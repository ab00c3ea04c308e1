#pragma once

namespace engine {

// Run-time engine settings that are not options of a single engine.
class Settings {
 public:
  // The development configuration: on by default in debug and test builds,
  // off in release. The framework's logging facade writes only while it is on.
  static bool Development();
  static void SetDevelopment(bool on);
  static bool DevelopmentDefault();
};

}  // namespace engine
