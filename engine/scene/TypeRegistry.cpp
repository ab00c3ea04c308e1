/*
 * Keeps one table from registered name to type data and collects a message for each clashing
 * registration. Both live in function-local statics, built on first use, because Add already runs
 * while other static objects are being initialised.
 */
#include "engine/scene/TypeRegistry.h"

#include <cstdlib>
#include <memory>
#include <typeindex>
#include <unordered_map>

#include <cxxabi.h>

namespace engine {

namespace {
struct Entry {
  TypeInfo info;
  std::type_index cls;
};

std::unordered_map<std::string, Entry>& Types() {
  static std::unordered_map<std::string, Entry> types;
  return types;
}

std::vector<std::string>& Clashes() {
  static std::vector<std::string> clashes;
  return clashes;
}

// The class as written in C++ ("Korvane::Toolbox").
std::string ClassName(std::type_index cls) {
  int status = 0;
  // __cxa_demangle allocates with malloc, so free releases the result; if it fails, the mangled
  // name is used.
  std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(cls.name(), nullptr, nullptr, &status), std::free);
  return status == 0 && name ? std::string(name.get()) : std::string(cls.name());
}
}  // namespace

void TypeRegistry::Add(TypeInfo info, const std::type_info& cls) {
  auto [it, added] = Types().try_emplace(info.name, Entry{info, std::type_index(cls)});
  // Registering the same class again under its name changes nothing.
  if (added || it->second.cls == std::type_index(cls)) return;
  Clashes().push_back("two classes are registered as '" + info.name + "': " + ClassName(it->second.cls) + " and " +
                      ClassName(std::type_index(cls)));
}

// The pointer stays valid while names are added: rehashing an unordered_map does not move its
// elements.
const TypeInfo* TypeRegistry::Find(std::string_view name) {
  auto it = Types().find(std::string(name));
  return it == Types().end() ? nullptr : &it->second.info;
}

std::vector<std::string> TypeRegistry::Conflicts() { return Clashes(); }

}  // namespace engine
