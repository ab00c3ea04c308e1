#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include <fmt/format.h>

#include "engine/core/MacroForEach.h"

namespace engine {

struct EnumEntry {
  int64_t value;
  const char* name;
};

// Specialised for each enumeration by ENGINE_ENUM.
template <class E>
struct EnumTraits;

template <class E, class = void>
struct HasEnumTraits : std::false_type {};
template <class E>
struct HasEnumTraits<E, std::void_t<decltype(EnumTraits<E>::entries)>> : std::true_type {};

// The declared name of a value. For flag sets a value without a name of its
// own is broken down greedily from the highest named value it contains and
// the names are joined in ascending order of value with ", ". A value with
// bits that no name covers, and zero without a name, is its decimal number.
std::string EnumValueName(int64_t value, const EnumEntry* entries, size_t count, bool flags);
// A declared name, or for flag sets names joined with commas ("Perk, Like"),
// or a decimal number.
std::optional<int64_t> EnumParseName(std::string_view text, const EnumEntry* entries, size_t count, bool flags);

template <class E>
std::string EnumName(E value) {
  using T = EnumTraits<E>;
  return EnumValueName(int64_t(value), T::entries, std::size(T::entries), T::flags);
}

template <class E>
std::optional<E> EnumParse(std::string_view text) {
  using T = EnumTraits<E>;
  auto v = EnumParseName(text, T::entries, std::size(T::entries), T::flags);
  if (!v) return std::nullopt;
  return E(*v);
}

template <class E>
constexpr const char* EnumTypeName() {
  return EnumTraits<E>::typeName;
}

}  // namespace engine

#define ENGINE_ENUM_ENTRY_(Type, name) engine::EnumEntry{int64_t(Type::name), #name},

// Declares the names of an enumeration, in declaration order:
//   ENGINE_ENUM(Korvane::Audio::ClipType, false, Voice, SFX, SingleBGM)
// Use at global scope, after the enumeration.
#define ENGINE_ENUM(Type, IsFlags, ...)                                             \
  template <>                                                                       \
  struct engine::EnumTraits<Type> {                                                 \
    static constexpr bool flags = IsFlags;                                          \
    static constexpr const char* typeName = #Type;                                  \
    static constexpr engine::EnumEntry entries[] = {                                \
        ENGINE_FOR_EACH_ARG(ENGINE_ENUM_ENTRY_, Type, __VA_ARGS__)};                \
  };

// Bit-wise operators for a flag set; use in the enumeration's own namespace.
#define ENGINE_FLAG_OPERATORS(Type)                                                                 \
  constexpr Type operator|(Type a, Type b) {                                                        \
    return Type(std::underlying_type_t<Type>(a) | std::underlying_type_t<Type>(b));                 \
  }                                                                                                 \
  constexpr Type operator&(Type a, Type b) {                                                        \
    return Type(std::underlying_type_t<Type>(a) & std::underlying_type_t<Type>(b));                 \
  }                                                                                                 \
  constexpr Type operator~(Type a) { return Type(~std::underlying_type_t<Type>(a)); }              \
  constexpr Type& operator|=(Type& a, Type b) { return a = a | b; }                                 \
  constexpr Type& operator&=(Type& a, Type b) { return a = a & b; }                                 \
  constexpr bool Any(Type a) { return std::underlying_type_t<Type>(a) != 0; }

template <class E>
struct fmt::formatter<E, char, std::enable_if_t<engine::HasEnumTraits<E>::value>>
    : fmt::formatter<std::string_view> {
  template <class Ctx>
  auto format(E value, Ctx& ctx) const {
    std::string name = engine::EnumName(value);
    return fmt::formatter<std::string_view>::format(std::string_view(name), ctx);
  }
};
