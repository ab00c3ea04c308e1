/*
 * Keeps a list of the live registries, which each joins in its constructor and leaves in its
 * destructor, so that one call can gather all their clashes.
 */
#include "engine/core/Registry.h"

#include <algorithm>
#include <cstring>

namespace engine {

namespace {
// Made before the first registry, so it outlives them all.
std::vector<const Registries*>& All() {
  static std::vector<const Registries*> all;
  return all;
}
}  // namespace

Registries::Registries() { All().push_back(this); }

Registries::~Registries() {
  auto& all = All();
  all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

std::vector<std::string> Registries::Clashes() {
  std::vector<std::string> out;
  for (const Registries* r : All()) {
    out.insert(out.end(), r->clashes_.begin(), r->clashes_.end());
  }
  return out;
}

// Keeps what follows the last '/': "ui/UIActions.cpp" and 33 give "UIActions.cpp:33". A path
// without a slash stays whole.
std::string Registries::Site(const char* file, int line) {
  const char* slash = std::strrchr(file, '/');
  return fmt::format("{}:{}", slash ? slash + 1 : file, line);
}

}  // namespace engine
