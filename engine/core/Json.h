#pragma once

#include <nlohmann/json.hpp>

namespace engine {

// Authored data keeps the order it was written in (maps are
// insertion-ordered), so every JSON value in the engine is an ordered one.
using Json = nlohmann::ordered_json;

}  // namespace engine
