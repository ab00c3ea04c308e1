#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GuardedCall.h"
#include "engine/scene/FieldCodecFwd.h"
#include "engine/ui/PersistentCall.h"

namespace engine {

class SceneObject;

using ListenerId = uint64_t;

namespace detail {
ListenerId NextListenerId();
// For failure messages: "the call SceneObject.SetActive of 'UIRoot/ok'",
// "a callback of 'UIRoot/ok'".
std::string DescribeCall(const PersistentCall& call, const SceneObject* self);
std::string DescribeCallback(const SceneObject* self);
}  // namespace detail

// A UI callback list: the calls set in data (persistentCalls, the JSON list
// of the event's field) and listeners added at run time, which carry an
// identity so they can be removed one by one. RemoveAllListeners removes
// only the run-time ones. Invoke runs a snapshot taken before the first
// call - data calls first, then run-time listeners in the order added - so a
// callback may add or remove listeners (even clear the very event) safely.
// A failing callback is written to the host log and the next one runs.
template <class... Args>
class UIEvent {
 public:
  using Callback = std::function<void(Args...)>;

  std::vector<PersistentCall> persistentCalls;

  ListenerId AddListener(Callback callback) {
    ListenerId id = detail::NextListenerId();
    listeners_.push_back({id, std::make_shared<Callback>(std::move(callback))});
    return id;
  }
  bool RemoveListener(ListenerId id) {
    for (auto it = listeners_.begin(); it != listeners_.end(); ++it) {
      if (it->id == id) {
        listeners_.erase(it);
        return true;
      }
    }
    return false;
  }
  void RemoveAllListeners() { listeners_.clear(); }
  size_t listenerCount() const { return listeners_.size(); }
  size_t persistentCallCount() const { return persistentCalls.size(); }

  // self: the object a data call without target runs on.
  void Invoke(SceneObject* self, Args... args) const {
    if (persistentCalls.empty() && listeners_.empty()) return;
    // Copies first: a callback may change this event or destroy its owner.
    std::vector<PersistentCall> calls = persistentCalls;
    std::vector<std::shared_ptr<Callback>> run;
    run.reserve(listeners_.size());
    for (auto& l : listeners_) run.push_back(l.callback);
    for (auto& call : calls) GuardedCall([&] { call.Run(self); }, [&] { return detail::DescribeCall(call, self); });
    for (auto& cb : run) GuardedCall([&] { (*cb)(args...); }, [&] { return detail::DescribeCallback(self); });
  }

 private:
  struct Listener {
    ListenerId id;
    std::shared_ptr<Callback> callback;
  };
  std::vector<Listener> listeners_;
};

// In data an event is its list of calls.
template <class... Args>
struct FieldCodec<UIEvent<Args...>> {
  static void Read(const engine::Json& j, UIEvent<Args...>& v, LoadContext& ctx) {
    PersistentCall::ReadList(j, v.persistentCalls, ctx);
  }
  static void Write(const UIEvent<Args...>& v, engine::Json& out) { PersistentCall::WriteList(v.persistentCalls, out); }
};

}  // namespace engine
