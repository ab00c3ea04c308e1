#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

// A multicast callback. Subscribers are called synchronously in subscription
// order; each subscription has an identity so it can be removed on its own.
// Invoking runs a snapshot, so a callback may subscribe or unsubscribe freely.
template <class... Args>
class Event {
 public:
  using Callback = std::function<void(Args...)>;
  using Id = uint64_t;

  Id Subscribe(Callback cb) {
    Id id = ++lastId_;
    subs_.push_back({id, std::make_shared<Callback>(std::move(cb))});
    return id;
  }
  Id operator+=(Callback cb) { return Subscribe(std::move(cb)); }

  bool Unsubscribe(Id id) {
    for (auto it = subs_.begin(); it != subs_.end(); ++it) {
      if (it->id == id) {
        subs_.erase(it);
        return true;
      }
    }
    return false;
  }

  void Clear() { subs_.clear(); }
  size_t Count() const { return subs_.size(); }
  bool Empty() const { return subs_.empty(); }

  void Invoke(Args... args) const {
    if (subs_.empty()) return;
    auto snapshot = subs_;
    for (auto& s : snapshot) (*s.callback)(args...);
  }
  void operator()(Args... args) const { Invoke(args...); }

 private:
  struct Sub {
    Id id;
    std::shared_ptr<Callback> callback;
  };
  std::vector<Sub> subs_;
  Id lastId_ = 0;
};

}  // namespace engine
