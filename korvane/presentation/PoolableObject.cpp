/*
 * Ties a list item to its record and its pool, which must be set through SetManager for recycling
 * to reuse the item.
 */
#include "korvane/presentation/PoolableObject.h"

#include "engine/app/SceneCalls.h"
#include "korvane/core/ConsoleDebugger.h"
#include "korvane/presentation/PoolableObjectManager.h"

namespace Korvane {

const std::string& PoolableObject::key() const {
  // Static, so the returned reference stays valid after the call.
  static const std::string none;
  return data_ ? data_->key() : none;
}

void PoolableObject::SetManager(PoolableObjectManager* manager) { manager_ = manager; }

void PoolableObject::SetData(std::shared_ptr<IPoolableObjectData> data) { data_ = std::move(data); }

void PoolableObject::RecycleObject() {
  if (PoolableObjectManager* pool = manager_.get()) {
    pool->RecycleObject(this);
    return;
  }
  ConsoleDebugger::Log("No poolable manager found!");
  engine::Destroy(sceneObject());
}

}  // namespace Korvane
