#pragma once

#include "engine/core/RunBeside.h"

namespace engine {

// Hands each piece of work a thread of its own (std::thread), for a
// platform that has threads to give (Platform::Beside). The waiter joins
// it and rethrows what the work threw; dropped uncalled, it joins too.
RunBeside ThreadsBeside();

}  // namespace engine
