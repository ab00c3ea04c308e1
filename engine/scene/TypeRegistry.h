#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace engine {

class Component;
class DataAsset;

// What the engine knows of a registered class: its full name and how to
// make one from data.
struct TypeInfo {
  std::string name;
  std::function<std::unique_ptr<Component>()> makeComponent;
  std::function<std::unique_ptr<DataAsset>()> makeAsset;
};

// The classes that files name by type. A name given to two classes is a
// clash naming both, and the engine refuses to start (Registries::Clashes).
class TypeRegistry {
 public:
  template <class T>
  static bool Register(std::string_view name) {
    TypeInfo info;
    info.name = std::string(name);
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
      if constexpr (std::is_base_of_v<Component, T>)
        info.makeComponent = [] { return std::unique_ptr<Component>(new T()); };
      else if constexpr (std::is_base_of_v<DataAsset, T>)
        info.makeAsset = [] { return std::unique_ptr<DataAsset>(new T()); };
    }
    Add(std::move(info), typeid(T));
    return true;
  }
  static const TypeInfo* Find(std::string_view name);

 private:
  static void Add(TypeInfo info, const std::type_info& cls);
};

}  // namespace engine

// Gives a class its full registered name and registers its factory. Put it
// at the top of the class body:
//   class Toolbox : public engine::Component { ENGINE_TYPE(Toolbox, "Korvane.Toolbox") ...
#define ENGINE_TYPE(Class, FullName)                                                 \
 public:                                                                             \
  static constexpr std::string_view StaticTypeName() { return FullName; }           \
  std::string_view TypeName() const override { return FullName; }                   \
                                                                                     \
 private:                                                                            \
  inline static const bool engineTypeRegistered_ = engine::TypeRegistry::Register<Class>(FullName); \
                                                                                     \
 public:
