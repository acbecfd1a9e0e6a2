#pragma once
// Records of the profile that are too structured for single settings keys: the open-world
// job in progress (a JSON file) and the level missions (save-game entries), plus a few
// records kept for a profile file layout no flow uses today.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/runtime/Asset.h"

namespace engine {
class TypeRegistry;
}

namespace game {

// One open-world job. The JSON members are these fields, in this order, named as here.
struct MissionParameters {
  std::string destination;
  std::string type;  // "Passengers" or "Cargo"
  int passangers = 0;
  int cargo = 0;
  std::string rewardType;  // "COIN" or "CASH"
  int rewardCoin = 0;
  int rewardCash = 0;
  int rewardExp = 0;

  bool operator==(const MissionParameters&) const = default;
};

// One level mission.
struct Mission {
  int pathIndex = 0;  // course "Missions/Mission" + pathIndex, 1 to 5
  int rewardCoin = 0;
  int rewardExp = 0;
  bool isLocked = false;

  bool operator==(const Mission&) const = default;
};

struct PlayerData {
  int currentCoin = 0;
  int currentCash = 0;
  int currentExp = 0;
  int currentLvl = 0;
  std::string defaultPlane;
};

struct PlaneData {
  std::vector<std::string> ownedPlanes;
};

struct Initialization {
  bool isInitialized = false;
  PlayerData player;
  PlaneData plane;
};

class PlayerCurrency : public engine::Asset {
 public:
  int defaultCoins = 0;
  int defaultCash = 0;
  int currentCoins = 0;
  int currentCash = 0;

  static void Register(engine::TypeRegistry& types);
};

// Members are read leniently, as a stored file from any release may lack one: a missing
// member keeps its default. A member of the wrong kind is an error.
void to_json(nlohmann::ordered_json& j, const MissionParameters& m);
void from_json(const nlohmann::json& j, MissionParameters& m);
void to_json(nlohmann::json& j, const Mission& m);
void from_json(const nlohmann::json& j, Mission& m);
void to_json(nlohmann::ordered_json& j, const PlayerData& p);
void from_json(const nlohmann::json& j, PlayerData& p);
void to_json(nlohmann::ordered_json& j, const PlaneData& p);
void from_json(const nlohmann::json& j, PlaneData& p);
void to_json(nlohmann::ordered_json& j, const Initialization& i);
void from_json(const nlohmann::json& j, Initialization& i);

}  // namespace game
