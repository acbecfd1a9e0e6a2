#include "game/profile/SaveRecords.h"

#include <concepts>
#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>

#include "engine/runtime/TypeRegistry.h"

namespace game {
namespace {

// Into out as it is: a nested record keeps the members the stored one lacks.
template <class J, class T>
void Take(const J& j, const char* name, T& out) {
  if (auto it = j.find(name); it != j.end()) it->get_to(out);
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

// Each record's members, named as stored and in the order written: one list serves writing
// and reading, so the two cannot drift apart. R is the record, const when it is written.
template <class R, class Record>
concept RecordOf = std::same_as<std::remove_const_t<R>, Record>;

template <RecordOf<MissionParameters> R, class Visit>
void EachMember(R& m, Visit&& visit) {
  visit("destination", m.destination);
  visit("type", m.type);
  visit("passangers", m.passangers);
  visit("cargo", m.cargo);
  visit("rewardType", m.rewardType);
  visit("rewardCoin", m.rewardCoin);
  visit("rewardCash", m.rewardCash);
  visit("rewardExp", m.rewardExp);
}

template <RecordOf<Mission> R, class Visit>
void EachMember(R& m, Visit&& visit) {
  visit("pathIndex", m.pathIndex);
  visit("rewardCoin", m.rewardCoin);
  visit("rewardExp", m.rewardExp);
  visit("isLocked", m.isLocked);
}

template <RecordOf<PlayerData> R, class Visit>
void EachMember(R& p, Visit&& visit) {
  visit("currentCoin", p.currentCoin);
  visit("currentCash", p.currentCash);
  visit("currentExp", p.currentExp);
  visit("currentLvl", p.currentLvl);
  visit("defaultPlane", p.defaultPlane);
}

template <RecordOf<PlaneData> R, class Visit>
void EachMember(R& p, Visit&& visit) {
  visit("ownedPlanes", p.ownedPlanes);
}

// A nested record is read into the one already there, so its own missing members keep theirs.
template <RecordOf<Initialization> R, class Visit>
void EachMember(R& i, Visit&& visit) {
  visit("isInitialized", i.isInitialized);
  visit("player", i.player);
  visit("plane", i.plane);
}

template <class J, class R>
void Write(J& j, const R& record) {
  j = J::object();
  EachMember(record, [&j](const char* name, const auto& value) { j[name] = value; });
}

template <class R>
void Read(const nlohmann::json& j, const char* name, R& record) {
  RequireObject(j, name);
  EachMember(record, [&j](const char* member, auto& value) { Take(j, member, value); });
}

}  // namespace

void to_json(nlohmann::ordered_json& j, const MissionParameters& m) {
  Write(j, m);
}

void from_json(const nlohmann::json& j, MissionParameters& m) {
  Read(j, "MissionParameters", m);
}

void to_json(nlohmann::json& j, const Mission& m) {
  Write(j, m);
}

void from_json(const nlohmann::json& j, Mission& m) {
  Read(j, "Mission", m);
}

void to_json(nlohmann::ordered_json& j, const PlayerData& p) {
  Write(j, p);
}

void from_json(const nlohmann::json& j, PlayerData& p) {
  Read(j, "PlayerData", p);
}

void to_json(nlohmann::ordered_json& j, const PlaneData& p) {
  Write(j, p);
}

void from_json(const nlohmann::json& j, PlaneData& p) {
  Read(j, "PlaneData", p);
}

void to_json(nlohmann::ordered_json& j, const Initialization& i) {
  Write(j, i);
}

void from_json(const nlohmann::json& j, Initialization& i) {
  Read(j, "Initialization", i);
}

void PlayerCurrency::Register(engine::TypeRegistry& types) {
  types.Asset<PlayerCurrency>("PlayerCurrency")
      .Field("defaultCoins", &PlayerCurrency::defaultCoins)
      .Field("defaultCash", &PlayerCurrency::defaultCash)
      .Field("currentCoins", &PlayerCurrency::currentCoins)
      .Field("currentCash", &PlayerCurrency::currentCash);
}

}  // namespace game
