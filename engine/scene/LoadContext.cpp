/*
 * Collects load problems together with where they occurred, and runs steps put off until later.
 * Readers push and pop field names around each value, so an error raised in between carries the
 * current path.
 */
#include "engine/scene/LoadContext.h"

#include "engine/scene/Asset.h"

namespace engine {

std::string LoadContext::FieldPath() const {
  std::string out;
  for (auto& f : fieldPath_) {
    // An index joins without a dot: "loot", "[3]", "name" gives "loot[3].name".
    if (!out.empty() && f[0] != '[') out += '.';
    out += f;
  }
  return out;
}

void LoadContext::Error(std::string_view problem) {
  if (!errors_) return;
  std::string line = file.empty() ? std::string("(memory)") : file;
  line += ": ";
  line += objectPath.empty() ? std::string("-") : objectPath;
  line += ": ";
  std::string field = FieldPath();
  line += field.empty() ? std::string("-") : field;
  line += ": ";
  line += problem;
  errors_->push_back(std::move(line));
}

void LoadContext::RunDeferred() {
  // A deferred step may defer more (a nested template's references).
  while (!deferred_.empty()) {
    // Emptied before the loop, because a step that defers another would otherwise grow the vector
    // being iterated.
    auto steps = std::move(deferred_);
    deferred_.clear();
    for (auto& s : steps) s();
  }
}

Asset* LoadContext::LoadAsset(std::string_view path) {
  if (!store_) {
    Error("no resource store to load '" + std::string(path) + "'");
    return nullptr;
  }
  std::string problem;
  Asset* asset = store_->LoadAsset(path, &problem);
  if (!asset) Error(problem);
  return asset;
}

}  // namespace engine
