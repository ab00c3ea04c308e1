#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "engine/core/OrderedMap.h"
#include "engine/scene/Component.h"
#include "korvane/presentation/IPoolableObjectData.h"
#include "korvane/presentation/PoolableObject.h"

namespace engine {
struct ObjectFile;
}

namespace Korvane {

// Fills its own scene object with list items made from templates, one item
// per record, and reuses items instead of destroying them. Each list owns its
// pool; it is a plain component, not a registered manager.
//
// Children order: new items go last, recycled items move last and join the
// back of their idle list, reuse takes the front without moving. With one
// template a refilled list therefore shows its records top to bottom in
// array order, followed by the idle items.
class PoolableObjectManager : public engine::Component {
  ENGINE_TYPE(PoolableObjectManager, "Korvane.PoolableObjectManager")

 public:
  using ItemList = std::vector<engine::Ref<PoolableObject>>;

  // Editor-set: names of the item templates; each template's root carries a
  // PoolableObject.
  std::vector<std::string> poolableObjectList;

  void DeclareFields(engine::FieldVisitor& v) override;
  void OnCreate() override;

  // Registers one template under its name; a later one of the same name
  // replaces the earlier (which keeps its place), with a warning.
  void AddToDictionary(const std::string& templateName);
  bool IsKeyInDictionary(const std::string& key) const;
  bool IsTemplateInDictionary(const engine::ObjectFile& objectTemplate) const;
  // The registered template file; nullptr when the key is not registered.
  // Templates are data here, not live objects, so the file is what a pool has.
  const engine::ObjectFile* GetTemplate(const std::string& key) const;

  // Idle items ahead of use; a blank or unknown key means the first
  // registered template.
  void PreloadPoolableObject(int count, const std::string& key = "");

  // Recycles every item in use, then shows the records in order.
  template <class T>
  void SetData(const std::vector<std::shared_ptr<T>>& dataList) {
    RecycleAll();
    SetAdditionalData(dataList);
  }
  // Shows the records after the items already in use.
  template <class T>
  void SetAdditionalData(const std::vector<std::shared_ptr<T>>& dataList) {
    static_assert(std::is_base_of_v<IPoolableObjectData, T>, "records implement IPoolableObjectData");
    for (const auto& record : dataList) ShowRecord(record);
  }

  // nullptr at or past the end; a negative index throws.
  PoolableObject* GetActiveObject(int index) const;
  // The live list itself: it changes as items are recycled and taken.
  const ItemList& GetAllActiveObjects() const { return activeList; }
  int GetActiveObjectCount() const { return int(activeList.size()); }

  void RecycleAll();
  // Nothing at or past the end; a negative index throws.
  void RecycleAt(int index);
  void RecycleObject(PoolableObject* item);

  // The idle items of a key, next to be reused first (for inspection).
  std::vector<PoolableObject*> GetIdleObjects(const std::string& key) const;
  // Registered template names in registration order.
  std::vector<std::string> GetTemplateNames() const { return poolableObjectDictionary.keys(); }

 private:
  // A queue that keeps its storage: taking from the front only moves an
  // index, so a warm refill allocates nothing.
  struct IdleList {
    ItemList items;
    size_t head = 0;
    bool empty() const { return head == items.size(); }
    size_t size() const { return items.size() - head; }
    PoolableObject* front() const { return items[head].get(); }
    void pop_front();
    void push_back(PoolableObject* item);
  };

  // Registers the entries of poolableObjectList not registered yet; called at
  // creation and, lazily, by a record that comes before it.
  void RegisterTemplateList();
  void ShowRecord(std::shared_ptr<IPoolableObjectData> record);
  PoolableObject* InstantiatePoolableObject(const std::string& key);
  // Drops idle items destroyed from outside the pool, so only live ones are reused.
  IdleList* LiveIdleList(const std::string& key);
  std::string Where() const;

  engine::OrderedMap<std::string, const engine::ObjectFile*> poolableObjectDictionary;
  size_t registeredFromList = 0;  // entries of poolableObjectList registered so far
  ItemList activeList;
  std::unordered_map<std::string, IdleList> poolDict;
  // RecycleAll's working lists, kept so a warm refill reuses their storage.
  ItemList recycling_;
  std::vector<engine::SceneObject*> moving_;
};

}  // namespace Korvane
