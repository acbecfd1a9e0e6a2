#pragma once
// Casts a component to the type a lookup asks for. A dynamic_cast that fails walks the whole
// class tree and compares type names as strings, and every frame asks thousands of objects for
// components most of them lack (the interface's layout, the scene's gather). So each thread
// remembers, for each concrete type it has met, whether the cast can succeed, and casts only
// where it can: a failing lookup costs a table probe.
#include <array>
#include <cstdint>
#include <typeinfo>

#include "engine/runtime/Component.h"

namespace engine::component_cast {

template <class T>
T* To(Component* c) {
  struct Known {
    const std::type_info* type = nullptr;
    bool castable = false;
  };
  // Direct mapped by the type's identity; a clash only costs a real cast and a refill.
  constexpr std::uintptr_t kSlots = 64;
  thread_local std::array<Known, kSlots> known{};
  const std::type_info* type = &typeid(*c);
  Known& slot = known[(reinterpret_cast<std::uintptr_t>(type) >> 4) % kSlots];
  if (slot.type == type) return slot.castable ? dynamic_cast<T*>(c) : nullptr;
  T* t = dynamic_cast<T*>(c);
  slot = {type, t != nullptr};
  return t;
}

}  // namespace engine::component_cast
