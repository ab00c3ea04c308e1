#pragma once

#include <functional>

namespace engine {

// Work handed to another thread, where the platform has threads to give:
// takes the work and returns what waits for it to end (on the thread that
// wants its result; an exception the work threw comes out there). Dropping
// that without calling it also waits. An empty result means no thread could
// be had: the work did not start, and the caller does it itself.
//
// The desktop backend hands these out (Platform::Threads); a browser has no
// threads, so there nothing runs beside and everything happens as it is
// needed, on the one thread.
using ThreadJoin = std::function<void()>;
using ThreadStarter = std::function<ThreadJoin(std::function<void()> work)>;

}  // namespace engine
