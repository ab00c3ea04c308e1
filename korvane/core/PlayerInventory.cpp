#include "korvane/core/PlayerInventory.h"

#include "korvane/core/FileSerializer.h"

namespace Korvane::Inventory {

std::optional<StackableItem> PlayerInventory::GetStackableItem(const std::string& itemType,
                                                               const std::string& id) const {
  return GetStackableItemKey(StackableItem::KeyBuilder(itemType, id));
}

std::optional<StackableItem> PlayerInventory::GetStackableItemKey(const std::string& key) const {
  const StackableItem* stored = stackableDictionary.find(key);
  if (!stored) return std::nullopt;
  return *stored;
}

bool PlayerInventory::HasEnoughStackableItem(const std::string& key, int32_t amount) const {
  const StackableItem* stored = stackableDictionary.find(key);
  return (stored ? stored->amount : 0) >= amount;
}

void PlayerInventory::ChangeAmount(const std::string& itemType, const std::string& id, int32_t delta) {
  std::string key = StackableItem::KeyBuilder(itemType, id);
  StackableItem* stored = stackableDictionary.find(key);
  // A new stack takes the caller's type and id; the caller's object itself is never stored.
  StackableItem stack = stored ? *stored : StackableItem(itemType, id, 0);
  int32_t oldAmount = stack.amount;
  // Wraps like the 32-bit counter it is instead of being undefined.
  int32_t newAmount = int32_t(uint32_t(oldAmount) + uint32_t(delta));
  stack.amount = newAmount;
  // The stack stays under the key it was found by, whatever its own fields say.
  stackableDictionary[key] = stack;
  OnInventoryUpdate(stack.itemType, stack.id, oldAmount, newAmount);
}

void PlayerInventory::AddStackable(const StackableItem& addedItem) {
  ChangeAmount(addedItem.itemType, addedItem.id, addedItem.amount);
}

void PlayerInventory::ReduceStackable(const StackableItem& reduceItem) {
  ChangeAmount(reduceItem.itemType, reduceItem.id, int32_t(0u - uint32_t(reduceItem.amount)));
}

void PlayerInventory::SaveData() { FileSerializer::SaveDataToFile(stackableDictionary, stackableFileName); }

void PlayerInventory::LoadData() { FileSerializer::LoadFileToData(stackableFileName, stackableDictionary); }

void PlayerInventory::DeleteData() { FileSerializer::DeleteFile(stackableFileName); }

}  // namespace Korvane::Inventory
