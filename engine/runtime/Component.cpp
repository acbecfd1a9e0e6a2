/*
 * Answers a component's questions through its owner and its registered type, and hands enable
 * changes and coroutines to the runtime. Owner and type may both be null: using the owner then
 * throws, while a missing type falls back to the C++ name and order 0.
 */
#include "engine/runtime/Component.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

#include "engine/runtime/GameObject.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/TypeRegistry.h"

namespace engine {

GameObject& Component::gameObject() const {
  if (owner_ == nullptr) throw NullReferenceError("component " + TypeName() + " is not on an object");
  return *owner_;
}

Transform& Component::transform() const {
  return gameObject().transform();
}

void Component::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  // The flag is stored first, so the runtime sees the new value. Off a live object, only the flag
  // changes.
  if (owner_ != nullptr && owner_->IsLive()) runtime().OnEnabledChanged(*this);
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && owner_ != nullptr && owner_->activeInHierarchy() && !IsDestroyed();
}

void Component::StartCoroutine(Routine routine) {
  runtime().StartRoutine(*this, std::move(routine));
}

void Component::StopAllCoroutines() {
  runtime().StopRoutines(*this);
}

std::string Component::TypeName() const {
  if (type_ != nullptr) return type_->name;
  int status = 0;
  const char* mangled = typeid(*this).name();
  // The demangler allocates its result with malloc, hence std::free as the deleter.
  std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                   std::free);
  return status == 0 && demangled ? demangled.get() : mangled;
}

int Component::executionOrder() const {
  return type_ != nullptr ? type_->executionOrder : 0;
}

}  // namespace engine
