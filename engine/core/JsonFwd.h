#pragma once

// The engine's JSON type by name only, for headers that pass it by reference
// or return it: the whole library stays in the sources that read or build
// values (include engine/core/Json.h there).
#include <nlohmann/json_fwd.hpp>

namespace engine {

// Authored data keeps the order it was written in (maps are
// insertion-ordered), so every JSON value in the engine is an ordered one.
using Json = nlohmann::ordered_json;

}  // namespace engine
