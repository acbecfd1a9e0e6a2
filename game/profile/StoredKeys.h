#pragma once
// Every key of the settings store the game reads or writes, with its type, the value a
// never-written key reads as, and what it means. Code names keys through these constants
// (and the builders below for names made at run time), never through loose literals.
#include <span>
#include <string>
#include <string_view>

namespace game::keys {

inline constexpr std::string_view init = "init";
inline constexpr std::string_view PlayerCoins = "PlayerCoins";
inline constexpr std::string_view PlayerCash = "PlayerCash";
inline constexpr std::string_view PlayerExp = "PlayerExp";
inline constexpr std::string_view PlayerLevel = "PlayerLevel";
inline constexpr std::string_view SelectedPlane = "SelectedPlane";
inline constexpr std::string_view FirstGame = "FirstGame";
inline constexpr std::string_view MissionTypeGame = "MissionTypeGame";
inline constexpr std::string_view OriginCity = "OriginCity";
inline constexpr std::string_view CurrentMission = "CurrentMission";
inline constexpr std::string_view UnpaidReward = "UnpaidReward";
inline constexpr std::string_view MISSION_ATTEMPTS = "MISSION_ATTEMPTS";
inline constexpr std::string_view OPEN_WORLD_ATTEMPTS = "OPEN_WORLD_ATTEMPTS";
inline constexpr std::string_view LEVELS_ATTEMPTS = "LEVELS_ATTEMPTS";
inline constexpr std::string_view MissionIndex = "MissionIndex";
inline constexpr std::string_view LastMission = "LastMission";
inline constexpr std::string_view RateUs = "RateUs";
inline constexpr std::string_view UserRatedUs = "UserRatedUs";
inline constexpr std::string_view RateUs_AppStore = "RateUs_AppStore";
inline constexpr std::string_view INPUT = "INPUT";
inline constexpr std::string_view OnResume = "OnResume";
inline constexpr std::string_view PlaneX = "PlaneX";
inline constexpr std::string_view PlaneY = "PlaneY";
inline constexpr std::string_view PlaneZ = "PlaneZ";
inline constexpr std::string_view EngineLevel = "EngineLevel";
inline constexpr std::string_view BonusCoef = "BonusCoef";

// Catalogue entry i: "Plane_" + i, decimal without leading zeros.
std::string PlaneEntry(int index);
// A plane's name is itself the key of its ownership flag (1 = owned).
inline std::string Ownership(std::string_view planeName) {
  return std::string(planeName);
}
// Jobs delivered with a plane: the plane's name + "MissionProgression".
std::string MissionProgression(std::string_view planeName);

enum class KeyType { Int, Float, String };

struct KeyInfo {
  std::string_view key;  // a fixed key, or the pattern of a built one ("Plane_<i>")
  KeyType type;
  std::string_view absent;  // what a read of a never-written key gives
  std::string_view meaning;
};

// The whole catalogue, in one place.
std::span<const KeyInfo> Catalogue();

}  // namespace game::keys
