#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>  // the library itself only where payloads are built and read

namespace Korvane {

// A counted stack of one item, filed under "<itemType>-<id>".
class StackableItem {
 public:
  static constexpr const char* PayloadTypeName = "Korvane.StackableItem";
  static constexpr uint16_t PayloadVersion = 1;

  StackableItem() = default;
  StackableItem(std::string itemType, std::string id, int32_t amount = 0);

  std::string itemType;
  std::string id;
  int32_t amount = 0;  // may be negative: reducing has no lower bound

  // The hyphen is not escaped, so ("a-b", "c") and ("a", "b-c") share a key
  // and therefore a stack; that is how the inventory has always filed them.
  static std::string KeyBuilder(std::string_view itemType, std::string_view id);
  std::string key() const { return KeyBuilder(itemType, id); }
  std::string MapKey() const { return key(); }
  std::string ToString() const;

  bool operator==(const StackableItem&) const = default;

  nlohmann::json ToPayload() const;
  static StackableItem FromPayload(const nlohmann::json& payload);
};

}  // namespace Korvane
