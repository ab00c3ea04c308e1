/*
 * Builds the joined key of a stack and converts the stack to a three-field JSON record and back.
 */
#include "korvane/core/StackableItem.h"

#include <fmt/format.h>

#include "korvane/core/PayloadReader.h"

namespace Korvane {

StackableItem::StackableItem(std::string itemType, std::string id, int32_t amount)
    : itemType(std::move(itemType)), id(std::move(id)), amount(amount) {}

std::string StackableItem::KeyBuilder(std::string_view itemType, std::string_view id) {
  return fmt::format("{0}-{1}", itemType, id);
}

std::string StackableItem::ToString() const { return fmt::format("Key: {0}, Amount; {1}", key(), amount); }

nlohmann::json StackableItem::ToPayload() const { return {{"itemType", itemType}, {"id", id}, {"amount", amount}}; }

StackableItem StackableItem::FromPayload(const nlohmann::json& payload) {
  PayloadReader in(payload, "the stackable item");
  StackableItem item;
  item.itemType = in.String("itemType");
  item.id = in.String("id");
  item.amount = in.Int32("amount");
  // Must follow the three reads, since a field not yet taken counts as unknown. A throw here or
  // earlier discards the local item, so no half-read stack gets out.
  in.Finish();
  return item;
}

}  // namespace Korvane
