#pragma once
// Ref<T>: a checked handle to a runtime-owned object. It reads as none once the object is
// destroyed, so a component can never follow a dangling pointer; using a none Ref through
// operator-> raises NullReferenceError, which the runtime contains like any other error.
#include <memory>
#include <string>
#include <type_traits>

#include "engine/runtime/Errors.h"
#include "engine/runtime/Object.h"

namespace engine {

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}   // NOLINT(google-explicit-constructor): reads like a null pointer
  Ref(T* p) { Reset(p); }  // NOLINT(google-explicit-constructor)
  Ref(const std::shared_ptr<T>& p) { Reset(p.get()); }  // NOLINT(google-explicit-constructor)
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) {  // NOLINT(google-explicit-constructor)
    Reset(other.get());
  }

  // The object, or nullptr when it was never set or has been destroyed.
  T* get() const {
    if (raw_ == nullptr || owner_.expired()) return nullptr;
    const Object* o = raw_;
    return o->IsDestroyed() ? nullptr : raw_;
  }
  explicit operator bool() const { return get() != nullptr; }
  T* operator->() const { return &Require(); }
  T& operator*() const { return Require(); }

  T& Require() const {
    T* p = get();
    if (p == nullptr) throw NullReferenceError("a reference to a destroyed or missing object was used");
    return *p;
  }

  template <class U>
  bool operator==(const Ref<U>& other) const {
    return static_cast<const void*>(get()) == static_cast<const void*>(other.get());
  }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }

 private:
  void Reset(T* p) {
    raw_ = p;
    if (p != nullptr) owner_ = static_cast<const Object*>(p)->weak_from_this();
  }

  T* raw_ = nullptr;
  std::weak_ptr<const Object> owner_;
};

}  // namespace engine
