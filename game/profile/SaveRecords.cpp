#include "game/profile/SaveRecords.h"

#include <cstdint>
#include <limits>
#include <string>

#include "engine/runtime/TypeRegistry.h"

namespace game {
namespace {

template <class J, class T>
void Take(const J& j, const char* name, T& out) {
  if (auto it = j.find(name); it != j.end()) out = it->template get<T>();
}

// Counts and amounts are written as whole 32-bit numbers, and only those are read back: the
// library's own conversion would truncate 2.5 and wrap 3000000000 silently, and turning a
// float beyond the int range into an int is undefined.
template <class J>
void Take(const J& j, const char* name, int& out) {
  auto it = j.find(name);
  if (it == j.end()) return;
  bool fits = false;
  if (it->is_number_unsigned()) {
    fits = it->template get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int>::max());
  } else if (it->is_number_integer()) {
    const auto v = it->template get<int64_t>();
    fits = v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max();
  }
  if (!fits)
    throw nlohmann::json::type_error::create(
        302, std::string(name) + " must be a whole 32-bit number, not " + it->dump(), nullptr);
  out = static_cast<int>(it->template get<int64_t>());
}

// A record is a JSON object; anything else is of the wrong kind rather than an empty record
// (a lookup in a number or a list finds no member, so it would read as all defaults).
void RequireObject(const nlohmann::json& j, const char* record) {
  if (!j.is_object())
    throw nlohmann::json::type_error::create(
        302, std::string(record) + " must be a JSON object, not " + j.type_name(), nullptr);
}

}  // namespace

void to_json(nlohmann::ordered_json& j, const MissionParameters& m) {
  j = nlohmann::ordered_json::object();
  j["destination"] = m.destination;
  j["type"] = m.type;
  j["passangers"] = m.passangers;
  j["cargo"] = m.cargo;
  j["rewardType"] = m.rewardType;
  j["rewardCoin"] = m.rewardCoin;
  j["rewardCash"] = m.rewardCash;
  j["rewardExp"] = m.rewardExp;
}

void from_json(const nlohmann::json& j, MissionParameters& m) {
  RequireObject(j, "MissionParameters");
  Take(j, "destination", m.destination);
  Take(j, "type", m.type);
  Take(j, "passangers", m.passangers);
  Take(j, "cargo", m.cargo);
  Take(j, "rewardType", m.rewardType);
  Take(j, "rewardCoin", m.rewardCoin);
  Take(j, "rewardCash", m.rewardCash);
  Take(j, "rewardExp", m.rewardExp);
}

void to_json(nlohmann::json& j, const Mission& m) {
  j = {{"pathIndex", m.pathIndex},
       {"rewardCoin", m.rewardCoin},
       {"rewardExp", m.rewardExp},
       {"isLocked", m.isLocked}};
}

void from_json(const nlohmann::json& j, Mission& m) {
  RequireObject(j, "Mission");
  Take(j, "pathIndex", m.pathIndex);
  Take(j, "rewardCoin", m.rewardCoin);
  Take(j, "rewardExp", m.rewardExp);
  Take(j, "isLocked", m.isLocked);
}

void to_json(nlohmann::ordered_json& j, const PlayerData& p) {
  j = nlohmann::ordered_json::object();
  j["currentCoin"] = p.currentCoin;
  j["currentCash"] = p.currentCash;
  j["currentExp"] = p.currentExp;
  j["currentLvl"] = p.currentLvl;
  j["defaultPlane"] = p.defaultPlane;
}

void from_json(const nlohmann::json& j, PlayerData& p) {
  RequireObject(j, "PlayerData");
  Take(j, "currentCoin", p.currentCoin);
  Take(j, "currentCash", p.currentCash);
  Take(j, "currentExp", p.currentExp);
  Take(j, "currentLvl", p.currentLvl);
  Take(j, "defaultPlane", p.defaultPlane);
}

void to_json(nlohmann::ordered_json& j, const PlaneData& p) {
  j = nlohmann::ordered_json::object();
  j["ownedPlanes"] = p.ownedPlanes;
}

void from_json(const nlohmann::json& j, PlaneData& p) {
  RequireObject(j, "PlaneData");
  Take(j, "ownedPlanes", p.ownedPlanes);
}

void to_json(nlohmann::ordered_json& j, const Initialization& i) {
  j = nlohmann::ordered_json::object();
  j["isInitialized"] = i.isInitialized;
  j["player"] = i.player;
  j["plane"] = i.plane;
}

void from_json(const nlohmann::json& j, Initialization& i) {
  RequireObject(j, "Initialization");
  Take(j, "isInitialized", i.isInitialized);
  if (auto it = j.find("player"); it != j.end()) from_json(*it, i.player);
  if (auto it = j.find("plane"); it != j.end()) from_json(*it, i.plane);
}

void PlayerCurrency::Register(engine::TypeRegistry& types) {
  types.Asset<PlayerCurrency>("PlayerCurrency")
      .Field("defaultCoins", &PlayerCurrency::defaultCoins)
      .Field("defaultCash", &PlayerCurrency::defaultCash)
      .Field("currentCoins", &PlayerCurrency::currentCoins)
      .Field("currentCash", &PlayerCurrency::currentCash);
}

}  // namespace game
