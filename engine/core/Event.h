#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

// A subscription that ends when it goes: held by the subscriber, it is
// dropped with its owner, so a callback never outlives what it calls. It
// outlives its event safely (then it has nothing left to remove).
class Subscription {
 public:
  Subscription() = default;
  explicit Subscription(std::function<void()> cancel) : cancel_(std::move(cancel)) {}
  Subscription(Subscription&& other) noexcept : cancel_(std::exchange(other.cancel_, {})) {}
  Subscription& operator=(Subscription&& other) noexcept {
    if (this != &other) {
      Cancel();
      cancel_ = std::exchange(other.cancel_, {});
    }
    return *this;
  }
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;
  ~Subscription() { Cancel(); }

  // Ends it now; nothing when it has ended.
  void Cancel() {
    if (auto cancel = std::exchange(cancel_, {})) cancel();
  }
  bool active() const { return bool(cancel_); }

 private:
  std::function<void()> cancel_;
};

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
  // A subscription that removes itself when dropped.
  [[nodiscard]] Subscription Listen(Callback cb) {
    Id id = Subscribe(std::move(cb));
    std::weak_ptr<Event*> self = self_;
    return Subscription([self, id] {
      if (auto event = self.lock()) (*event)->Unsubscribe(id);
    });
  }

  Event() = default;
  // A copy has the subscriptions of the original but is not the event that
  // the original's Subscriptions end.
  Event(const Event& other) : subs_(other.subs_), lastId_(other.lastId_) {}
  Event& operator=(const Event& other) {
    subs_ = other.subs_;
    lastId_ = other.lastId_;
    return *this;
  }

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
  // What a Subscription finds this event through while it lives.
  std::shared_ptr<Event*> self_ = std::make_shared<Event*>(this);
};

}  // namespace engine
