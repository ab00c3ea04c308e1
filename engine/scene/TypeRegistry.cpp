/*
 * Keeps one process-wide table from class name to TypeInfo, which Add fills and Find reads.
 */
#include "engine/scene/TypeRegistry.h"

#include <cstdlib>
#include <memory>

#include <cxxabi.h>

#include "engine/core/Registry.h"

namespace engine {

namespace {
Registry<std::string, TypeInfo>& Types() {
  // Built on first use, so registrations run by the static initializers of other source files find
  // the table ready, in whatever order those run.
  static Registry<std::string, TypeInfo> types("classes");
  return types;
}

// The class as written in C++ ("Korvane::Toolbox").
std::string ClassName(const std::type_info& cls) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(cls.name(), nullptr, nullptr, &status), std::free);
  return status == 0 && name ? std::string(name.get()) : std::string(cls.name());
}
}  // namespace

void TypeRegistry::Add(TypeInfo info, const std::type_info& cls) {
  std::string name = info.name;
  Types().Add(std::move(name), std::move(info), ClassName(cls));
}

const TypeInfo* TypeRegistry::Find(std::string_view name) { return Types().Find(name); }

}  // namespace engine
