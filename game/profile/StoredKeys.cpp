/*
 * Builds the key names that depend on a plane or an index, and holds a descriptive table of the
 * stored keys. The builders and the table's patterns in angle brackets describe the same names, so
 * a change to one has to be made in the other.
 */
#include "game/profile/StoredKeys.h"

#include <array>

namespace game::keys {

// Index 3 gives "Plane_3". The index is not checked against the number of planes.
std::string PlaneEntry(int index) {
  return "Plane_" + std::to_string(index);
}

// Joined without a separator: a plane called "Falcon" gives "FalconMissionProgression".
std::string MissionProgression(std::string_view planeName) {
  return std::string(planeName) + "MissionProgression";
}

namespace {
using enum KeyType;
// The array takes its size from the list, so a new key needs only a new row. Rows with angle
// brackets are patterns, not keys to look up. Because ownership is stored under the bare plane
// name, a plane must not be named like one of the fixed keys.
constexpr std::array kCatalogue = {
    KeyInfo{init, Int, "0", "non-zero: the first-run defaults have been written"},
    KeyInfo{PlayerCoins, Int, "0", "coin balance"},
    KeyInfo{PlayerCash, Int, "0", "cash balance"},
    KeyInfo{PlayerExp, Int, "0", "experience collected towards the next level"},
    KeyInfo{PlayerLevel, Int, "0", "account level"},
    KeyInfo{"Plane_<i>", String, "", "name of catalogue entry i; entry 0 is the dearest in coins"},
    KeyInfo{"<plane name>", Int, "0", "1 = the player owns this plane; anything else = for sale"},
    KeyInfo{SelectedPlane, String, "", "name of the plane the player flies"},
    KeyInfo{"<plane name>MissionProgression", Int, "0", "open-world jobs delivered with this plane"},
    KeyInfo{FirstGame, Int, "0", "0 until the player has bought a first plane, then 1"},
    KeyInfo{MissionTypeGame, Int, "0", "career of the flight scene: 0 open world, 1 level mission"},
    KeyInfo{OriginCity, String, "", "city where the open-world career starts"},
    KeyInfo{CurrentMission, Int, "0", "-1: no job in progress; 0..2: the row of the job in progress"},
    KeyInfo{UnpaidReward, Int, "0",
            "1: the job in the job file was delivered and its reward not taken yet; the next "
            "career flight opens its reward dialog again"},
    KeyInfo{MISSION_ATTEMPTS, Int, "0", "started open-world jobs, sent with an analytics event"},
    KeyInfo{OPEN_WORLD_ATTEMPTS, Int, "0", "open-world flights, sent with an analytics event"},
    KeyInfo{LEVELS_ATTEMPTS, Int, "0", "level-mission flights, sent with an analytics event"},
    KeyInfo{MissionIndex, Int, "0", "index (0 to 19) of the level mission to fly"},
    KeyInfo{LastMission, Int, "0", "1: the mission just completed was the last one"},
    KeyInfo{RateUs, Int, "0", "1: the rating prompt has been shown once"},
    KeyInfo{UserRatedUs, Int, "0", "star last tapped in the rating prompt"},
    KeyInfo{RateUs_AppStore, Int, "0", "1: a good rating sent the player to the store page"},
    KeyInfo{INPUT, String, "", "steering input: \"JOYSTICK\" or \"KEYS\"; anything else asks"},
    KeyInfo{OnResume, Int, "0", "1: the player left a flight for the menu"},
    KeyInfo{PlaneX, Float, "0", "plane position to restore on resume (x)"},
    KeyInfo{PlaneY, Float, "0", "plane position to restore on resume (y)"},
    KeyInfo{PlaneZ, Float, "0", "plane position to restore on resume (z)"},
    KeyInfo{EngineLevel, Float, "0", "throttle to restore on resume"},
    KeyInfo{BonusCoef, Float, "0", "set when a city is chosen; read by nothing"},
};
}  // namespace

// The span owns nothing; it stays valid because the array has static storage. Rows come in the
// order listed above, not sorted.
std::span<const KeyInfo> Catalogue() {
  return kCatalogue;
}

}  // namespace game::keys
