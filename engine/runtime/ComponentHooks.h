#pragma once
// Which broadcast hooks (see BroadcastHook) a component class overrides, worked out from the
// class itself so that game code declares nothing: &T::Update names Component's own Update
// exactly when no class from Component down to T declares one. What the check cannot see
// through (a private or an overloaded hook) counts as overridden, so it is still called.
#include <memory>
#include <type_traits>
#include <utility>

#include "engine/runtime/Component.h"

namespace engine {

namespace hooks_detail {
template <class T>
concept InheritsFixedUpdate = requires {
  requires std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>;
};
template <class T>
concept InheritsUpdate = requires {
  requires std::is_same_v<decltype(&T::Update), void (Component::*)()>;
};
template <class T>
concept InheritsLateUpdate = requires {
  requires std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>;
};
template <class T>
concept InheritsApplicationPause = requires {
  requires std::is_same_v<decltype(&T::OnApplicationPause), void (Component::*)(bool)>;
};
}  // namespace hooks_detail

template <class T>
constexpr HookSet HooksOf() {
  static_assert(std::is_base_of_v<Component, T>);
  HookSet hooks = 0;
  if constexpr (!hooks_detail::InheritsFixedUpdate<T>) hooks |= HookBit(BroadcastHook::FixedUpdate);
  if constexpr (!hooks_detail::InheritsUpdate<T>) hooks |= HookBit(BroadcastHook::Update);
  if constexpr (!hooks_detail::InheritsLateUpdate<T>) hooks |= HookBit(BroadcastHook::LateUpdate);
  if constexpr (!hooks_detail::InheritsApplicationPause<T>) hooks |= HookBit(BroadcastHook::ApplicationPause);
  return hooks;
}

// A new component of class T that knows the broadcast hooks T overrides. AddComponent and the
// type registry make every component this way; one made otherwise gets every hook.
template <class T, class... Args>
std::shared_ptr<T> MakeComponent(Args&&... args) {
  auto made = std::make_shared<T>(std::forward<Args>(args)...);
  static_cast<Component&>(*made).hooks_ = HooksOf<T>();
  return made;
}

}  // namespace engine
