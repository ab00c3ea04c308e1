#pragma once

#include <cstddef>
#include <string>
#include <type_traits>

#include "engine/core/Errors.h"
#include "engine/scene/Object.h"

namespace engine {

// A liveness handle: a pointer plus the target's identifier. It is false once
// the target is destroyed, never touches freed memory, and a call through an
// empty or dead handle throws NullReferenceError. T may be an interface that
// an Object implements.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) : ptr_(target), id_(IdOf(target)) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) : ptr_(other.get()), id_(other.get() ? other.id() : 0) {}

  // The target, or nullptr when empty or destroyed.
  T* get() const {
    if (!ptr_) return nullptr;
    return Object::FindLive(id_) ? ptr_ : nullptr;
  }
  explicit operator bool() const { return get() != nullptr; }
  T* operator->() const { return Checked(); }
  T& operator*() const { return *Checked(); }

  int id() const { return id_; }
  void reset() { ptr_ = nullptr; id_ = 0; }

  // Identity comparison; a destroyed target equals nullptr.
  friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
  friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }
  friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

 private:
  static int IdOf(T* target) {
    if (!target) return 0;
    if constexpr (std::is_base_of_v<Object, T>) {
      return static_cast<const Object*>(target)->GetInstanceID();
    } else {
      auto* object = dynamic_cast<const Object*>(target);
      return object ? object->GetInstanceID() : 0;
    }
  }
  T* Checked() const {
    T* p = get();
    if (!p) throw NullReferenceError(ptr_ ? "the object has been destroyed but is still being accessed"
                                          : "reference to an object that does not exist");
    return p;
  }

  T* ptr_ = nullptr;
  int id_ = 0;
};

}  // namespace engine
