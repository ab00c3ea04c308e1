/*
 * Pairs a vector that holds the entries in order with a hash index from key to position. Lookups
 * go through the index and iteration through the vector, so each add or erase has to change both.
 * Adding goes at the end, while erasing takes time in proportion to the size.
 */
#pragma once

#include <stdexcept>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine {

// A map that iterates in first-added order. Re-assigning a key keeps its
// place; erasing and adding again moves it to the end. Lookups are hashed.
template <class K, class V, class Hash = std::hash<K>>
class OrderedMap {
 public:
  using value_type = std::pair<K, V>;
  using iterator = typename std::vector<value_type>::iterator;
  using const_iterator = typename std::vector<value_type>::const_iterator;

  size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  void clear() { entries_.clear(); index_.clear(); }

  // Values may be changed through these iterators, but not keys: the index would still hold the
  // old key.
  iterator begin() { return entries_.begin(); }
  iterator end() { return entries_.end(); }
  const_iterator begin() const { return entries_.begin(); }
  const_iterator end() const { return entries_.end(); }

  bool contains(const K& key) const { return index_.count(key) != 0; }

  // Adds the key at the end when missing; false (and nothing changes) when present.
  bool insert(const K& key, V value) {
    if (contains(key)) return false;
    // The size before the append is the position the new entry will get.
    index_.emplace(key, entries_.size());
    entries_.emplace_back(key, std::move(value));
    return true;
  }

  // A missing key is added with a default value. The reference lasts only until an add or erase
  // moves the entries.
  V& operator[](const K& key) {
    auto it = index_.find(key);
    if (it != index_.end()) return entries_[it->second].second;
    index_.emplace(key, entries_.size());
    entries_.emplace_back(key, V{});
    return entries_.back().second;
  }

  // The pointer has the same short life as the reference from operator[].
  V* find(const K& key) {
    auto it = index_.find(key);
    return it == index_.end() ? nullptr : &entries_[it->second].second;
  }
  const V* find(const K& key) const {
    auto it = index_.find(key);
    return it == index_.end() ? nullptr : &entries_[it->second].second;
  }

  V& at(const K& key) {
    V* v = find(key);
    if (!v) throw std::out_of_range("key not found");
    return *v;
  }
  const V& at(const K& key) const {
    const V* v = find(key);
    if (!v) throw std::out_of_range("key not found");
    return *v;
  }

  bool erase(const K& key) {
    auto it = index_.find(key);
    if (it == index_.end()) return false;
    size_t pos = it->second;
    index_.erase(it);
    entries_.erase(entries_.begin() + long(pos));
    // Entries behind the gap moved down by one, so their positions follow: erasing position 1 of
    // 0, 1, 2, 3 turns 2 and 3 into 1 and 2.
    for (auto& [k, i] : index_)
      if (i > pos) --i;
    return true;
  }

  std::vector<K> keys() const {
    std::vector<K> out;
    out.reserve(entries_.size());
    for (auto& e : entries_) out.push_back(e.first);
    return out;
  }

  // Order counts: the same pairs added in another order compare unequal.
  bool operator==(const OrderedMap& o) const { return entries_ == o.entries_; }

 private:
  std::vector<value_type> entries_;
  std::unordered_map<K, size_t, Hash> index_;
};

}  // namespace engine
