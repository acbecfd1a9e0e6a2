#include "game/missions/MissionComplete.h"

#include <exception>
#include <string>

#include "engine/app/Engine.h"
#include "engine/physics/Physics.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/TypeRegistry.h"
#include "engine/services/ServiceHub.h"
#include "engine/storage/SaveGameStore.h"
#include "engine/storage/SettingsStore.h"
#include "game/career/JobSystem.h"
#include "game/career/LevelHandler.h"
#include "game/career/World.h"
#include "game/hud/InGameUIHandler.h"
#include "game/profile/SaveRecords.h"
#include "game/profile/SaveSystem.h"
#include "game/profile/StoredKeys.h"
#include "game/services/GameAnalytics.h"

namespace game {

void MissionComplete::OnTriggerEnter(engine::Collider& other) {
  const engine::GameObject& plane = other.gameObject();
  // Every plane collider inside reports in the same step; the first one finishes.
  if (plane.layer() != world::kPlaneLayer || !gameObject().activeSelf()) return;
  auto& store = engine::settings();
  const int mission = store.GetInt(keys::MissionIndex);
  Mission record = engine::saves().Load<Mission>(SaveSystem::MissionEntry(mission));

  JobSystem& jobs = *world::RequireAbove<LevelHandler>(plane, "LevelHandler").jobSysytem;
  InGameUIHandler& hud = *jobs.uIHandler;
  hud.SetMissionData(record);
  hud.LevelGoals->SetActive(false);

  engine::serviceHub().analytics->Progression(engine::services::ProgressionStatus::Complete,
                                              events::USER_FLOW, events::LEVELS,
                                              std::string(events::LEVEL_) + std::to_string(mission));
  // The rating prompt waits until a second mission is done.
  if (store.GetInt(keys::RateUs) == 0 && mission >= 1) {
    jobs.rateUs->SetActive(true);
    store.SetInt(keys::RateUs, 1);
  }
  store.SetInt(keys::LastMission, OpenNextMission(mission) ? 0 : 1);
  gameObject().SetActive(false);
}

bool MissionComplete::OpenNextMission(int mission) {
  auto& saves = engine::saves();
  const std::string next = SaveSystem::MissionEntry(mission + 1);
  Mission record;
  try {
    record = saves.Load<Mission>(next);
  } catch (const std::exception&) {
    // No entry after this one: the chain is over. An unreadable entry ends it as well; the
    // menu generates it anew when it lists the missions.
    return false;
  }
  engine::settings().SetInt(keys::MissionIndex, mission + 1);
  record.isLocked = false;
  saves.Save(next, record);
  return true;
}

void MissionComplete::Register(engine::TypeRegistry& types) {
  types.Component<MissionComplete>("MissionComplete");
}

}  // namespace game
