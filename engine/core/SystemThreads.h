#pragma once

#include "engine/core/ThreadStarter.h"

namespace engine {

// Hands each piece of work a thread of its own (std::thread), for a
// platform that has threads to give (Platform::Threads). The join it returns waits for
// it and rethrows what the work threw; dropped uncalled, it joins too.
ThreadStarter SystemThreads();

}  // namespace engine
