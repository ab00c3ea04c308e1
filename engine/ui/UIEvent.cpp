#include "engine/ui/UIEvent.h"

#include "engine/core/Log.h"

namespace engine::detail {

void LogHandlerFailure(const char* what) { Log::Error(what); }

ListenerId NextListenerId() {
  // Never reused within a process, so a stale id can never remove a
  // listener added later.
  static ListenerId last = 0;
  return ++last;
}

}  // namespace engine::detail
