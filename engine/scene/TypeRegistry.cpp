#include "engine/scene/TypeRegistry.h"

#include <unordered_map>

namespace engine {

namespace {
std::unordered_map<std::string, TypeInfo>& Types() {
  static std::unordered_map<std::string, TypeInfo> types;
  return types;
}
}  // namespace

void TypeRegistry::Add(TypeInfo info) {
  std::string key = info.name;
  Types()[key] = std::move(info);
}

const TypeInfo* TypeRegistry::Find(std::string_view name) {
  auto it = Types().find(std::string(name));
  return it == Types().end() ? nullptr : &it->second;
}

}  // namespace engine
