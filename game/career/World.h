#pragma once
// What the world's triggers recognise: the layer of the player's plane colliders and the tag
// of ground tiles.
#include <string_view>

namespace game::world {

inline constexpr int kPlaneLayer = 3;
inline constexpr std::string_view kGroundTag = "Ground";

}  // namespace game::world
