/*
 * Turns profile records into compact JSON files and back. Loading has two stages, parsing the text
 * and converting it to a record, and a JSON error in either becomes a SaveRecordError that names
 * the file. Errors from reading the file itself pass through unchanged.
 */
#include "game/profile/SaveSystem.h"

#include <filesystem>

#include "engine/app/Engine.h"
#include "engine/runtime/TypeRegistry.h"
#include "engine/storage/Files.h"

namespace game {
namespace {

std::string DataFile(const char* name) {
  // Plain concatenation, so the name has to bring its own leading slash.
  return engine::persistentDataPath() + name;
}

nlohmann::json ParseRecordFile(const std::string& file) {
  const std::string text = engine::ReadWholeFile(file);
  try {
    nlohmann::json j = nlohmann::json::parse(text);
    return j;
  } catch (const nlohmann::json::exception& e) {
    throw SaveRecordError(file + " is not a valid record: " + e.what());
  }
}

template <class T>
T RecordFrom(const nlohmann::json& j, const std::string& file) {
  try {
    // SaveRecordError is not a JSON exception, so this throw passes the handler below and is not
    // wrapped a second time.
    if (!j.is_object()) throw SaveRecordError(file + " does not hold a JSON object");
    return j.get<T>();
  } catch (const nlohmann::json::exception& e) {
    throw SaveRecordError(file + " is not a valid record: " + e.what());
  }
}

}  // namespace

std::string SaveSystem::CurrentMissionPath() {
  return DataFile("/CurrentMission.json");
}

void SaveSystem::SaveMission(const MissionParameters& mission) {
  // The ordered type keeps members as they were inserted; plain json would sort them by name.
  const nlohmann::ordered_json j = mission;
  engine::WriteFileAtomically(CurrentMissionPath(), j.dump());
}

bool SaveSystem::HasMission() {
  // Looks only for the file, not at its content, so LoadMission can still throw after a true here.
  return std::filesystem::exists(CurrentMissionPath());
}

MissionParameters SaveSystem::LoadMission() {
  const std::string file = CurrentMissionPath();
  return RecordFrom<MissionParameters>(ParseRecordFile(file), file);
}

void SaveSystem::SavePlayerData(int coin, int cash, int exp, int lvl) {
  PlayerData data;
  data.currentCoin = coin;
  data.currentCash = cash;
  data.currentExp = exp;
  data.currentLvl = lvl;
  const nlohmann::ordered_json j = data;
  engine::WriteFileAtomically(DataFile("/Currency.json"), j.dump());
}

PlayerData SaveSystem::LoadPlayerData() {
  const std::string file = DataFile("/Currency.json");
  return RecordFrom<PlayerData>(ParseRecordFile(file), file);
}

void SaveSystem::SavePlanes(const std::vector<std::string>& planes) {
  // A reference to the shared record, so the list grows across calls: saving A and later B in one
  // process writes both names the second time.
  auto& owned = PlaneRecord().ownedPlanes;
  owned.insert(owned.end(), planes.begin(), planes.end());
  const nlohmann::ordered_json j = owned;
  engine::WriteFileAtomically(DataFile("/OwnedPlanes.json"), j.dump());
}

std::vector<std::string> SaveSystem::LoadPlanes() {
  const std::string file = DataFile("/OwnedPlanes.json");
  const nlohmann::json j = ParseRecordFile(file);
  // The file holds a bare list, which RecordFrom would refuse as it accepts objects only. An
  // element that is not a string ends up in the handler.
  try {
    return j.get<std::vector<std::string>>();
  } catch (const nlohmann::json::exception& e) {
    throw SaveRecordError(file + " is not a list of plane names: " + e.what());
  }
}

PlaneData& SaveSystem::PlaneRecord() {
  static PlaneData data;
  return data;
}

std::string SaveSystem::MissionEntry(int index) {
  return "Mission" + std::to_string(index);
}

void SaveSystem::Register(engine::TypeRegistry& types) {
  types.Component<SaveSystem>("SaveSystem");
}

}  // namespace game
