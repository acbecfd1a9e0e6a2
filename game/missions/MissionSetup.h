#pragma once
// One row of the menu's mission list: the mission's name, its stored rewards, a lock shown
// while it is locked, and the start button (inside `unlocked`) that flies it.
#include "engine/runtime/Component.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Ref.h"
#include "engine/runtime/Routine.h"
#include "engine/ui/Widgets.h"
#include "game/profile/SaveRecords.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class MissionSetup : public engine::Component {
 public:
  engine::Ref<engine::Text> RewardCoin;
  engine::Ref<engine::Text> RewardExp;
  engine::Ref<engine::GameObject> locked;
  engine::Ref<engine::GameObject> unlocked;
  engine::Ref<engine::Text> Name;  // "Level " + the mission's number counted from 1
  int missionIndex = 0;

  // The template shows both `locked` and `unlocked`; this hides the one that does not apply
  // and writes the stored rewards as plain numbers (no reward multiplier here).
  void SetData(const Mission& mission);
  // Removes the banner, stores "MissionIndex" = missionIndex and "MissionTypeGame" = 1, and
  // loads the flight scene in the background.
  void BeginMission();

  static void Register(engine::TypeRegistry& types);

 private:
  engine::Routine BeginMissionRoutine();
};

}  // namespace game
