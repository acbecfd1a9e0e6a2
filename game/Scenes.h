#pragma once
// The game's scenes by build index (assets/scenes/BuildSettings).
namespace game::scenes {

inline constexpr int kMenu = 0;
inline constexpr int kFlight = 1;
inline constexpr int kRoom = 2;

}  // namespace game::scenes
