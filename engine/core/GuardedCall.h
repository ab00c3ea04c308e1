#pragma once

#include <exception>
#include <string>
#include <utility>

#include "engine/core/Log.h"

namespace engine {

// The engine's rule for failures inside handlers (lifecycle calls, routines,
// pointer handlers, UI events, the registry's managers): runs call, and an
// exception escaping it is written to the host log as an error,
// "<context>: <its text>", and the caller goes on with its next call.
// context is a callable giving the text; it runs only on a failure, so a
// call made every frame pays nothing for it. True when call returned.
template <class Call, class Context>
bool GuardedCall(Call&& call, Context&& context) {
  try {
    std::forward<Call>(call)();
    return true;
  } catch (const std::exception& e) {
    Log::Error(std::string(context()) + ": " + e.what());
  } catch (...) {
    Log::Error(std::string(context()) + ": an unknown exception");
  }
  return false;
}

}  // namespace engine
