#pragma once
// What the world's triggers recognise: the layer of the player's plane colliders and the tag
// of ground tiles; and how they reach the plane's components from the collider that touched
// them.
#include <string>
#include <string_view>

#include "engine/runtime/Errors.h"
#include "engine/runtime/GameObject.h"

namespace game::world {

inline constexpr int kPlaneLayer = 3;
inline constexpr std::string_view kGroundTag = "Ground";

// The T on the object or its nearest ancestor that has one; a missing one is an error
// naming the object, as the plane's parts are content.
template <class T>
T& RequireAbove(const engine::GameObject& from, std::string_view typeName) {
  if (T* found = from.GetComponentInParent<T>()) return *found;
  throw engine::NullReferenceError("no " + std::string(typeName) + " on '" + from.Path() + "' or above it");
}

}  // namespace game::world
