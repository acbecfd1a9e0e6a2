/*
 * Fills one row of the mission list and starts its mission. The row's button calls BeginMission,
 * whose routine stores the choice in the settings and then waits for the flight scene to load.
 */
#include "game/missions/MissionSetup.h"

#include "engine/app/Engine.h"
#include "engine/runtime/TypeRegistry.h"
#include "engine/services/ServiceHub.h"
#include "engine/storage/SettingsStore.h"
#include "engine/text/NumberFormat.h"
#include "game/Scenes.h"
#include "game/profile/StoredKeys.h"

namespace game {

// Only hides, never shows, so it suits a freshly made row: a second call with the other lock state
// would leave both objects hidden.
void MissionSetup::SetData(const Mission& mission) {
  (mission.isLocked ? unlocked : locked)->SetActive(false);
  RewardCoin->text = engine::text::FormatInt(mission.rewardCoin);
  RewardExp->text = engine::text::FormatInt(mission.rewardExp);
}

void MissionSetup::BeginMission() {
  StartCoroutine(BeginMissionRoutine());
}

engine::Routine MissionSetup::BeginMissionRoutine() {
  engine::serviceHub().ads->DestroyBanner();
  auto& store = engine::settings();
  // Both settings are written before the load starts, so the flight scene finds them;
  // MissionComplete later reads MissionIndex to know which mission was flown.
  store.SetInt(keys::MissionIndex, missionIndex);
  store.SetInt(keys::MissionTypeGame, 1);
  auto load = engine::runtime().LoadSceneAsync(scenes::kFlight);
  // One frame at a time, with nothing captured in the wait: the load replaces this scene and
  // the routine with it.
  while (!load->isDone) co_await engine::NextFrame();
}

void MissionSetup::Register(engine::TypeRegistry& types) {
  types.Component<MissionSetup>("MissionSetup")
      .Field("RewardCoin", &MissionSetup::RewardCoin)
      .Field("RewardExp", &MissionSetup::RewardExp)
      .Field("locked", &MissionSetup::locked)
      .Field("unlocked", &MissionSetup::unlocked)
      .Field("Name", &MissionSetup::Name)
      .Field("missionIndex", &MissionSetup::missionIndex)
      .Operation("BeginMission", &MissionSetup::BeginMission);
}

}  // namespace game
