#pragma once

#include <cstdint>
#include <string>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/OrderedMap.h"
#include "korvane/core/PayloadReader.h"

namespace Korvane {

// How one type of the player's profile turns into a typed payload and back.
// TypeName() and Version() are stored in the file's header, so a file can
// only ever load as the type it was saved as, and an older game can tell a
// file of a newer version from a damaged one. Records bring their own
// conversion:
//   static constexpr const char* PayloadTypeName = "Korvane.LevelRecord";
//   static constexpr uint16_t PayloadVersion = 1;  // raised when the payload changes
//   nlohmann::json ToPayload() const;
//   static LevelRecord FromPayload(const nlohmann::json&);  // throws PayloadReader::Error
// A record that still reads the payloads of older versions names the oldest
// and is told which version a file holds:
//   static constexpr uint16_t PayloadOldestVersion = 1;
//   static SavedGame FromPayload(const nlohmann::json&, uint16_t version);
// and, when a map of them is keyed by a field of their own,
//   std::string MapKey() const;
// which must match the key the record is stored under.
template <class T>
struct PayloadCodec {
  static std::string TypeName() { return T::PayloadTypeName; }
  static constexpr uint16_t Version() { return T::PayloadVersion; }
  static constexpr uint16_t OldestVersion() {
    if constexpr (requires { T::PayloadOldestVersion; })
      return T::PayloadOldestVersion;
    else
      return T::PayloadVersion;
  }
  static nlohmann::json Encode(const T& value) { return value.ToPayload(); }
  static T Decode(const nlohmann::json& payload, uint16_t version = Version()) {
    if constexpr (requires { T::FromPayload(payload, version); })
      return T::FromPayload(payload, version);
    else
      return T::FromPayload(payload);
  }
};

template <>
struct PayloadCodec<int32_t> {
  static std::string TypeName() { return "int32"; }
  static constexpr uint16_t Version() { return 1; }
  static constexpr uint16_t OldestVersion() { return 1; }
  static nlohmann::json Encode(int32_t value) { return value; }
  static int32_t Decode(const nlohmann::json& payload, uint16_t = 1) {
    return PayloadReader::ToInt32(payload, "the value");
  }
};

// A map is a list of [key, value] pairs rather than a CBOR map: the list keeps
// the map's insertion order, and a repeated key is caught instead of one of
// the two silently winning.
template <class V>
struct PayloadCodec<engine::OrderedMap<std::string, V>> {
  using Map = engine::OrderedMap<std::string, V>;

  static std::string TypeName() { return "map<string, " + PayloadCodec<V>::TypeName() + ">"; }
  static constexpr uint16_t Version() { return PayloadCodec<V>::Version(); }
  static constexpr uint16_t OldestVersion() { return PayloadCodec<V>::OldestVersion(); }

  static nlohmann::json Encode(const Map& map) {
    auto out = nlohmann::json::array();
    for (const auto& [key, value] : map) out.push_back(nlohmann::json::array({key, PayloadCodec<V>::Encode(value)}));
    return out;
  }

  static Map Decode(const nlohmann::json& payload, uint16_t version = Version()) {
    if (!payload.is_array())
      PayloadReader::Fail(fmt::format("the map is {}, not a list of entries", PayloadReader::Kind(payload)));
    Map map;
    size_t index = 0;
    for (const auto& entry : payload) {
      if (!entry.is_array() || entry.size() != 2)
        PayloadReader::Fail(fmt::format("map entry {} is not a [key, value] pair", index));
      std::string key = PayloadReader::ToString(entry[0], fmt::format("the key of map entry {}", index));
      if (map.contains(key))
        PayloadReader::Fail(fmt::format("map entry {} repeats the key {}", index, PayloadReader::Quote(key)));
      V value;
      try {
        value = PayloadCodec<V>::Decode(entry[1], version);
      } catch (const PayloadReader::Error& e) {
        PayloadReader::Fail(fmt::format("map entry {} ({}): {}", index, PayloadReader::Quote(key), e.what()));
      }
      // A record filed under another record's key would answer for the wrong one.
      if constexpr (requires(const V& v) { v.MapKey(); }) {
        if (value.MapKey() != key)
          PayloadReader::Fail(fmt::format("map entry {} is filed under {} but holds the record of {}", index,
                                          PayloadReader::Quote(key), PayloadReader::Quote(value.MapKey())));
      }
      map.insert(key, std::move(value));
      ++index;
    }
    return map;
  }
};

}  // namespace Korvane
