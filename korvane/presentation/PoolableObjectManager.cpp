#include "korvane/presentation/PoolableObjectManager.h"

#include <algorithm>
#include <stdexcept>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "engine/app/SceneCalls.h"
#include "engine/core/Log.h"
#include "engine/scene/FieldVisitor.h"

namespace Korvane {

namespace {
// An empty string counts as blank too, since all_of is true for an empty range. The range from tab
// to carriage return also covers newline, vertical tab and form feed.
bool IsBlank(const std::string& s) {
  return std::all_of(s.begin(), s.end(), [](unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); });
}

// A template's name is its file's stem ("templates/ClientItem.template.json").
std::string TemplateName(const engine::ObjectFile& file) {
  std::string name = file.file;
  size_t slash = name.find_last_of('/');
  if (slash != std::string::npos) name.erase(0, slash + 1);
  // Cuts at the first dot, not the last, so "ClientItem.template.json" gives "ClientItem" and not
  // "ClientItem.template".
  size_t dot = name.find('.');
  if (dot != std::string::npos) name.erase(dot);
  return name;
}
}  // namespace

void PoolableObjectManager::IdleList::pop_front() {
  // The list must not be empty here. The reset drops the reference in the used slot, which itself
  // stays in the vector until the list drains or push_back slides it out.
  items[head++].reset();
  if (head == items.size()) {
    items.clear();  // keeps the capacity
    head = 0;
  }
}

void PoolableObjectManager::IdleList::push_back(PoolableObject* item) {
  // Slide the live part to the start before growing, so a list that is
  // taken from and refilled in turn never needs more room than its size.
  if (head > 0 && items.size() == items.capacity()) {
    // With capacity 4, four slots filled and head at 3, the one live entry moves to slot 0 and the
    // new item goes into slot 1 without a reallocation.
    items.erase(items.begin(), items.begin() + long(head));
    head = 0;
  }
  items.emplace_back(item);
}

void PoolableObjectManager::DeclareFields(engine::FieldVisitor& v) {
  Component::DeclareFields(v);
  v.Field("poolableObjectList", poolableObjectList);
}

void PoolableObjectManager::OnCreate() { RegisterTemplateList(); }

// The counter moves past a name even when its template was not found, so a failed entry is
// reported once and not tried again. Names appended to the list later are picked up by the next
// call.
void PoolableObjectManager::RegisterTemplateList() {
  // A list filled before the pool's creation was registered then by the
  // lazy pass: creation registers only what that pass has not, so only a
  // name listed twice is a duplicate.
  for (; registeredFromList < poolableObjectList.size(); ++registeredFromList)
    AddToDictionary(poolableObjectList[registeredFromList]);
}

void PoolableObjectManager::AddToDictionary(const std::string& templateName) {
  std::string problem;
  const engine::ObjectFile* file = engine::Engine::Current().resources().FindTemplate(templateName, &problem);
  if (!file) {
    // The pool's items are part of the screen it fills.
    engine::Engine::Current().ReportUnplayable(
        fmt::format("{0}: poolableObjectList names '{1}', but {2}", Where(), templateName, problem));
    return;
  }
  if (IsKeyInDictionary(templateName))
    engine::Log::Warning(fmt::format("{0} already exist in poolable dictionary!", templateName));
  poolableObjectDictionary[templateName] = file;
}

bool PoolableObjectManager::IsKeyInDictionary(const std::string& key) const {
  return poolableObjectDictionary.contains(key);
}

bool PoolableObjectManager::IsTemplateInDictionary(const engine::ObjectFile& objectTemplate) const {
  return IsKeyInDictionary(TemplateName(objectTemplate));
}

const engine::ObjectFile* PoolableObjectManager::GetTemplate(const std::string& key) const {
  const engine::ObjectFile* const* found = poolableObjectDictionary.find(key);
  return found ? *found : nullptr;
}

// Only templates registered by now count, because the list is not read here. With none registered
// it logs an error and makes nothing, so call it after OnCreate or AddToDictionary.
void PoolableObjectManager::PreloadPoolableObject(int count, const std::string& key) {
  std::string chosen = key;
  if (IsBlank(chosen) || !IsKeyInDictionary(chosen)) {
    if (poolableObjectDictionary.empty()) {
      engine::Log::Error("Dictionary has no content to instantate object!");
      return;
    }
    chosen = poolableObjectDictionary.begin()->first;
  }
  for (int i = 0; i < count; ++i) InstantiatePoolableObject(chosen);
}

// The new item is already in its idle list, inactive, when it is returned. A caller that wants to
// show it must take it from that list, as ShowRecord does, or it would be handed out a second
// time.
PoolableObject* PoolableObjectManager::InstantiatePoolableObject(const std::string& key) {
  if (!IsKeyInDictionary(key)) RegisterTemplateList();
  if (!IsKeyInDictionary(key)) {
    engine::Log::Error(fmt::format("{0}: a record asks for '{1}', which is not one of this pool's templates [{2}]; "
                                   "it is shown by no item",
                                   Where(), key, fmt::join(poolableObjectList, ", ")));
    return nullptr;
  }
  engine::SceneObject* instance = engine::Instantiate(key, sceneObject());
  if (!instance) {
    engine::Log::Error(fmt::format("{0}: could not make an item from template '{1}'", Where(), key));
    return nullptr;
  }
  instance->SetActive(false);
  auto* item = instance->GetComponent<PoolableObject>();
  if (!item) {
    engine::Log::Error(fmt::format("{0}: template '{1}' has no PoolableObject on its root, so it cannot be pooled",
                                   Where(), key));
    engine::Destroy(instance);
    return nullptr;
  }
  item->SetManager(this);
  // The first item of a key creates its idle list here.
  poolDict[key].push_back(item);
  return item;
}

// Gives nullptr when no item was ever pooled under the key. Otherwise the front of the list is
// live or the list is empty; a destroyed item behind a live one stays until it reaches the front.
PoolableObjectManager::IdleList* PoolableObjectManager::LiveIdleList(const std::string& key) {
  auto it = poolDict.find(key);
  if (it == poolDict.end()) return nullptr;
  IdleList& idle = it->second;
  while (!idle.empty() && !idle.front()) idle.pop_front();
  return &idle;
}

void PoolableObjectManager::ShowRecord(std::shared_ptr<IPoolableObjectData> record) {
  if (!record) {
    engine::Log::Error(fmt::format("{0}: an empty record in the list is shown by no item", Where()));
    return;
  }
  // This may refer to a string inside the record, so it is used only before the record is moved
  // into the item.
  const std::string& key = record->key();
  IdleList* idle = LiveIdleList(key);
  if (!idle || idle->empty()) {
    if (!InstantiatePoolableObject(key)) return;
    // Looked up again because the first lookup gives nullptr when the key had no list yet.
    idle = LiveIdleList(key);
    if (!idle || idle->empty()) return;  // the new item destroyed itself at creation
  }
  PoolableObject* item = idle->front();
  item->sceneObject()->SetActive(true);
  // The item is active by the time its record arrives.
  item->SetData(std::move(record));
  activeList.emplace_back(item);
  idle->pop_front();
}

PoolableObject* PoolableObjectManager::GetActiveObject(int index) const {
  if (index < 0) throw std::out_of_range(fmt::format("GetActiveObject: negative index {0}", index));
  // An entry whose item was destroyed also gives nullptr, so that result does not always mean the
  // end of the list.
  if (index >= int(activeList.size())) return nullptr;
  return activeList[size_t(index)].get();
}

void PoolableObjectManager::RecycleAll() {
  // Front first, so items return to their pools in the order they were
  // taken, and move last among the children in that order, all in one pass.
  // An item that a recycled one's disabling brings back is recycled too.
  while (!activeList.empty()) {
    recycling_.swap(activeList);
    moving_.clear();
    for (auto& ref : recycling_) {
      // A destroyed item cannot be recycled; it just leaves the list.
      PoolableObject* item = ref.get();
      if (!item || item->IsDestroyed()) continue;
      item->sceneObject()->SetActive(false);
      poolDict[item->key()].push_back(item);
      if (item->sceneObject()->parent() == sceneObject()) moving_.push_back(item->sceneObject());
      else item->sceneObject()->SetAsLastSibling();
    }
    sceneObject()->MoveChildrenLast(moving_);
    recycling_.clear();
  }
}

void PoolableObjectManager::RecycleAt(int index) {
  if (index < 0) throw std::out_of_range(fmt::format("RecycleAt: negative index {0}", index));
  if (index >= int(activeList.size())) return;
  if (PoolableObject* item = activeList[size_t(index)].get()) RecycleObject(item);
  else activeList.erase(activeList.begin() + index);
}

void PoolableObjectManager::RecycleObject(PoolableObject* item) {
  if (!item || item->IsDestroyed()) return;
  item->sceneObject()->SetActive(false);
  item->sceneObject()->SetAsLastSibling();
  // The key comes from the record the item still holds. ShowRecord pairs an item only with a
  // record of the key it was pooled under, so it returns to the same list.
  poolDict[item->key()].push_back(item);
  auto it = std::find_if(activeList.begin(), activeList.end(), [item](const auto& r) { return r.get() == item; });
  if (it != activeList.end()) activeList.erase(it);
}

std::vector<PoolableObject*> PoolableObjectManager::GetIdleObjects(const std::string& key) const {
  std::vector<PoolableObject*> out;
  auto it = poolDict.find(key);
  if (it == poolDict.end()) return out;
  // Slots before head are already used up, so the walk starts there. Destroyed items are left out
  // but not removed.
  for (size_t i = it->second.head; i < it->second.items.size(); ++i)
    if (PoolableObject* item = it->second.items[i].get()) out.push_back(item);
  return out;
}

// Names this pool by its object's path for the log messages, with "?" when it has no scene object.
std::string PoolableObjectManager::Where() const {
  return "PoolableObjectManager on '" + (sceneObject() ? sceneObject()->GetPath() : std::string("?")) + "'";
}

}  // namespace Korvane
