/*
 * Keeps one process-wide flag that takes the build's default on first use and then holds whatever
 * SetDevelopment last stored.
 */
#include "engine/core/Settings.h"

namespace engine {

namespace {
bool& DevelopmentFlag() {
  static bool flag = Settings::DevelopmentDefault();
  return flag;
}
}  // namespace

bool Settings::DevelopmentDefault() {
#ifdef NDEBUG
  return false;
#else
  return true;
#endif
}

bool Settings::Development() { return DevelopmentFlag(); }
void Settings::SetDevelopment(bool on) { DevelopmentFlag() = on; }

}  // namespace engine
