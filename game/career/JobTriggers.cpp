/*
 * Turns the plane's contact with three kinds of trigger into career steps: entering a station
 * prompts the jobs, entering a delivery point opens the reward dialog and ends the job, and
 * leaving the third prompts fast travel. The first two are used up on entry. The third stays and
 * is held back by hasFastTravelEnable on the flight controller, which it sets and a delivery
 * clears.
 */
#include "game/career/JobTriggers.h"

#include "engine/app/Engine.h"
#include "engine/physics/Physics.h"
#include "engine/runtime/TypeRegistry.h"
#include "engine/services/ServiceHub.h"
#include "engine/storage/SettingsStore.h"
#include "game/career/JobSystem.h"
#include "game/career/LevelHandler.h"
#include "game/career/World.h"
#include "game/flight/FlightController.h"
#include "game/hud/InGameUIHandler.h"
#include "game/profile/StoredKeys.h"
#include "game/services/GameAnalytics.h"

namespace game {
namespace {

bool IsPlane(const engine::Collider& other) {
  return other.gameObject().layer() == world::kPlaneLayer;
}

// A station or delivery point works once: every plane collider that enters in the same step
// reports, and the object goes only at the end of the frame, so the trigger switches off.
void UseOnce(engine::Component& trigger) {
  trigger.SetEnabled(false);
  engine::Destroy(&trigger.gameObject());
}

}  // namespace

void MissionTrigger::OnTriggerEnter(engine::Collider& other) {
  if (!IsPlane(other) || !enabled()) return;
  auto& flight = world::RequireAbove<FlightController>(other.gameObject(), "FlightController");
  UseOnce(*this);
  flight.uIHandler->PromptMissions();
  flight.StopEngine();
}

void MissionCompleteTrigger::OnTriggerEnter(engine::Collider& other) {
  if (!IsPlane(other) || !enabled()) return;
  const engine::GameObject& plane = other.gameObject();
  auto& levelHandler = world::RequireAbove<LevelHandler>(plane, "LevelHandler");
  auto& flight = world::RequireAbove<FlightController>(plane, "FlightController");
  // Both lookups come before this, so one that throws leaves the delivery point in place and still
  // enabled.
  UseOnce(*this);
  JobSystem& jobs = *levelHandler.jobSysytem;
  jobs.uIHandler->TriggerReward();
  flight.StopEngine();
  // Lets TriggerNewLevel prompt again on the next flight.
  flight.hasFastTravelEnable = false;
  auto& store = engine::settings();
  const std::string planeName = store.GetString(keys::SelectedPlane);
  const std::string delivered = keys::MissionProgression(planeName);
  // Deliveries are counted per plane: with 4 stored under the selected plane's key, this writes 5.
  store.SetInt(delivered, store.GetInt(delivered) + 1);
  engine::serviceHub().analytics->Progression(engine::services::ProgressionStatus::Complete,
                                              events::USER_FLOW, events::MISSION_GET, planeName);
  // This marks the reward as owed and moves originCity to the destination. It does not rewrite the
  // job file, from which the reward values are read.
  jobs.EndMission();
}

void TriggerNewLevel::OnTriggerExit(engine::Collider& other) {
  if (!IsPlane(other)) return;
  const engine::GameObject& plane = other.gameObject();
  auto& flight = world::RequireAbove<FlightController>(plane, "FlightController");
  // A plane with several colliders can exit several times; after the first exit the others return
  // here.
  if (flight.hasFastTravelEnable) return;
  world::RequireAbove<LevelHandler>(plane, "LevelHandler").PromptFastTravel();
  flight.SetFastTravelLandingEngine();
  flight.hasFastTravelEnable = true;
}

void MissionTrigger::Register(engine::TypeRegistry& types) {
  types.Component<MissionTrigger>("MissionTrigger");
}

void MissionCompleteTrigger::Register(engine::TypeRegistry& types) {
  types.Component<MissionCompleteTrigger>("MissionCompleteTrigger");
}

void TriggerNewLevel::Register(engine::TypeRegistry& types) {
  types.Component<TriggerNewLevel>("TriggerNewLevel");
}

}  // namespace game
