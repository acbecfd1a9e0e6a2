#pragma once
// Reads and writes the profile's files in the persistent data folder. Files are replaced
// atomically, so a crash mid-write leaves the old file or the new one, never half of one.
#include <string>
#include <vector>

#include "engine/runtime/Component.h"
#include "game/profile/SaveRecords.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class SaveSystem : public engine::Component {
 public:
  // The current-job file: <data folder>/CurrentMission.json, one compact JSON object.
  static std::string CurrentMissionPath();
  static void SaveMission(const MissionParameters& mission);
  // Throws engine::FileError when the file is missing or unreadable, and SaveRecordError
  // when it holds no valid job.
  static MissionParameters LoadMission();
  // Whether a job file has been written on this installation (it stays after delivery).
  static bool HasMission();

  static void SavePlayerData(int coin, int cash, int exp, int lvl);  // "/Currency.json"
  static PlayerData LoadPlayerData();
  // Appends planes to the owned list and writes the list ("/OwnedPlanes.json").
  static void SavePlanes(const std::vector<std::string>& planes);
  static std::vector<std::string> LoadPlanes();
  // The in-memory owned-planes record SavePlanes appends to; it lives as long as the process.
  static PlaneData& PlaneRecord();

  // The level missions live in the save-game store as "Mission" + index.
  static std::string MissionEntry(int index);

  static void Register(engine::TypeRegistry& types);
};

class SaveRecordError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace game
