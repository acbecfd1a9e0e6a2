#pragma once
// The level missions in the menu: generates the chain of missions into the save-game store
// ("Mission" + 0 .. missionCount - 1) and builds the missions window's list, one row each.
//
// How the menu controller uses it (through its `missionHandler` field):
//   when created, while "FirstGame" is 0:   missionHandler->GenerateData();
//   when created, every time, after that:  missionHandler->Initialize();
// Initialize builds the rows from `missionContentPrefab` (in content
// {"template": "MenuPrefabs/MissionRow"}, the shipped row, 330 x 150) as children of
// `missionContent`; a LayoutGroup there arranges them (columns 4 lays the twenty out as a
// grid of five rows that fits a 4:3 screen). DeployContentUnder(parent, count) builds them
// under another parent instead. Rows() lists the rows built, in mission order. Building again
// replaces the earlier rows. A row's start button sits inside its `unlocked` object, so a
// locked row cannot be started; it calls MissionSetup.BeginMission, which stores the
// mission and loads the flight scene.
//
// Entries that are missing or unreadable when the list is built are generated anew (one
// warning names them) before any row is made, so the list is never shown half-filled.
#include <string>
#include <vector>

#include "engine/assets/Template.h"
#include "engine/runtime/Component.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Ref.h"
#include "game/profile/SaveRecords.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class MissionSetup;

class MissionHandler : public engine::Component {
 public:
  static constexpr int kCourses = 5;  // courses "Missions/Mission1" .. "Missions/Mission5"

  int estimatedCoinReward = 7500;
  int estimatedExpReward = 100;
  const engine::Template* missionContentPrefab = nullptr;
  engine::Ref<engine::GameObject> missionContent;
  int missionCount = 20;

  // A fresh chain of missions, stored under "Mission" + i: only the first open.
  void GenerateData();
  void Initialize() { DeployContent(missionCount); }
  // One row per mission under missionContent; nothing for a count of 0 or less.
  void DeployContent(int count);
  void DeployContentUnder(engine::GameObject& parent, int count);

  const std::vector<engine::Ref<MissionSetup>>& Rows() const { return rows_; }

  // Mission i of a chain, drawn from the shared generator: course, then coins, then
  // experience; the rewards grow by a fifth of their base with each mission.
  Mission Generate(int index) const;
  // The name the list and the flight show for mission i: "Level " + (i + 1).
  static std::string Name(int index) { return "Level " + std::to_string(index + 1); }

  static void Register(engine::TypeRegistry& types);

 private:
  // Entries 0 .. count - 1, with the missing or unreadable ones generated and stored anew.
  std::vector<Mission> ReadMissions(int count) const;
  void ClearRows();

  std::vector<engine::Ref<MissionSetup>> rows_;
};

}  // namespace game
