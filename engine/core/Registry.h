#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include <fmt/core.h>

namespace engine {

// Every registry of the program, for the one check at start (Clashes).
class Registries {
 public:
  // One message for each key two parts of the program registered, naming
  // both: "two classes are registered as 'game.Card': Card and OldCard".
  // The engine refuses to start while there is any.
  static std::vector<std::string> Clashes();
  // Where a registration is written ("UIActions.cpp:33"), for one that has
  // no better name to give.
  static std::string Site(const char* file, int line);

 protected:
  Registries();
  ~Registries();
  Registries(const Registries&) = delete;
  Registries& operator=(const Registries&) = delete;

  std::vector<std::string> clashes_;
};

// A table that parts of the program fill as it starts. That runs during
// static initialisation, in an order nobody chooses, so a key given twice
// is never settled by the order: the first keeps the key, and the clash is
// kept (naming both) and stops the engine at start. The same registrant
// registering its key again is no clash (a header's inline registration
// runs once per program, but a test may repeat one).
//
// Iterates in key order, which is the same on every machine.
template <class Key, class Value>
class Registry : public Registries {
 public:
  // `what` names the entries in a clash's message, in the plural ("classes").
  explicit Registry(std::string what) : what_(std::move(what)) {}

  // Registers value under key for `by` (a class's name, a file and line).
  // False when another registrant holds the key: that one keeps it.
  bool Add(Key key, Value value, std::string by) {
    auto [it, added] = entries_.try_emplace(std::move(key), Entry{std::move(value), by});
    if (added || it->second.by == by) return true;
    clashes_.push_back(fmt::format("two {} are registered as '{}': {} and {}", what_, it->first, it->second.by, by));
    return false;
  }
  // A test's own registration going away with the test.
  void Remove(const Key& key) { entries_.erase(key); }

  template <class K>
  const Value* Find(const K& key) const {
    auto it = entries_.find(key);
    return it == entries_.end() ? nullptr : &it->second.value;
  }

  struct Entry {
    Value value;
    std::string by;
  };
  const std::map<Key, Entry, std::less<>>& entries() const { return entries_; }

 private:
  std::string what_;
  std::map<Key, Entry, std::less<>> entries_;
};

}  // namespace engine
