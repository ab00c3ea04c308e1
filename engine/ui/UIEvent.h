#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/FieldCodecFwd.h"
#include "engine/ui/PersistentCall.h"

namespace engine {

class SceneObject;

using ListenerId = uint64_t;

namespace detail {
void LogHandlerFailure(const char* what);
ListenerId NextListenerId();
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
    for (auto& call : calls) Guard([&] { call.Run(self); });
    for (auto& cb : run) Guard([&] { (*cb)(args...); });
  }

 private:
  template <class F>
  static void Guard(F&& f) {
    try {
      f();
    } catch (const std::exception& e) {
      detail::LogHandlerFailure(e.what());
    } catch (...) {
      detail::LogHandlerFailure("unknown exception in a UI callback");
    }
  }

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
  // auto: the JSON type is complete only where the codec is used.
  static auto Write(const UIEvent<Args...>& v) { return PersistentCall::WriteList(v.persistentCalls); }
};

}  // namespace engine
