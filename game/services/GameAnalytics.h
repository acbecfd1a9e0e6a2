#pragma once
// The texts of the analytics progression events the game sends, so that senders and tests
// share one spelling. Levels built at run time append a plain decimal number to a prefix
// ("LEVEL_" + 7 is LEVEL_7).
#include <string_view>

namespace game::events {

inline constexpr std::string_view USER_FLOW = "USER_FLOW";
inline constexpr std::string_view GAME_START = "GAME_START";
inline constexpr std::string_view LEVELS = "LEVELS";
inline constexpr std::string_view OPEN_WORLD = "OPEN_WORLD";
inline constexpr std::string_view MISSION_GET = "MISSION_GET";

inline constexpr std::string_view LEVEL_ = "LEVEL_";              // + "MissionIndex"
inline constexpr std::string_view MISSION_GET_ = "MISSION_GET_";  // + "MISSION_ATTEMPTS"

}  // namespace game::events
