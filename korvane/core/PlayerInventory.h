#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/OrderedMap.h"
#include "engine/scene/TypeRegistry.h"
#include "korvane/core/ISerializeData.h"
#include "korvane/core/StackableItem.h"

namespace Korvane::Inventory {

// Counted stacks of items of the player's profile, kept in
// "stackableInventory.dat". Every change of an amount is announced with the
// old and the new value. Stacks are never removed, even at zero or below.
class PlayerInventory : public ISerializeData {
  ENGINE_TYPE(PlayerInventory, "Korvane.Inventory.PlayerInventory")

 public:
  using InventoryUpdate =
      std::function<void(const std::string& type, const std::string& id, int32_t oldValue, int32_t newValue)>;
  using InventoryEvent = engine::Event<const std::string&, const std::string&, int32_t, int32_t>;

  static constexpr const char* stackableFileName = "stackableInventory.dat";

  engine::OrderedMap<std::string, StackableItem> stackableDictionary;
  InventoryEvent OnInventoryUpdate;

  // A copy of the stored stack, or none: amounts change only through
  // AddStackable and ReduceStackable, so that every change is announced.
  std::optional<StackableItem> GetStackableItem(const std::string& itemType, const std::string& id) const;
  std::optional<StackableItem> GetStackableItemKey(const std::string& key) const;
  // A missing stack counts as amount 0.
  bool HasEnoughStackableItem(const std::string& key, int32_t amount) const;
  // The passed item is only read; the inventory keeps a stack of its own.
  void AddStackable(const StackableItem& addedItem);
  void ReduceStackable(const StackableItem& reduceItem);

  void SaveData() override;
  void LoadData() override;
  void DeleteData() override;

 private:
  void ChangeAmount(const std::string& itemType, const std::string& id, int32_t delta);
};

}  // namespace Korvane::Inventory
