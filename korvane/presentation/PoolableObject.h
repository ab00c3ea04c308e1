#pragma once

#include <memory>
#include <string>

#include "engine/scene/Component.h"
#include "korvane/presentation/IPoolableObjectData.h"

namespace Korvane {

class PoolableObjectManager;

// Base of every pooled list item. The pool hands it a record each time the
// item is taken into use; the record stays after the item is recycled.
// Subclasses override SetData, call the base first, then read their own
// record type.
class PoolableObject : public engine::Component {
  ENGINE_TYPE(PoolableObject, "Korvane.PoolableObject")

 public:
  // The record shown now (or last shown, once recycled); empty until first use.
  const std::shared_ptr<IPoolableObjectData>& data() const { return data_; }
  // The record's key; empty for an item that never had a record.
  const std::string& key() const;
  PoolableObjectManager* manager() const { return manager_.get(); }

  void SetManager(PoolableObjectManager* manager);
  virtual void SetData(std::shared_ptr<IPoolableObjectData> data);
  // Back to the owning pool; an item whose pool is gone destroys itself.
  virtual void RecycleObject();

 private:
  std::shared_ptr<IPoolableObjectData> data_;
  engine::Ref<PoolableObjectManager> manager_;
};

}  // namespace Korvane
