/*
 * Awake does the whole build in one pass: it moves the plane root to a start point chosen by the
 * stored mission type, then instantiates the plane beneath it. Settings bring in the choices
 * (plane, mission, origin city) and keep the attempt counters, which also go to analytics.
 * CheckForMission stands apart from this pass and moves the plane only when the resume flag is
 * set. WheelDrive is added during the build but sets its torque later, in its own Start.
 */
#include "game/flight/PlaneLoader.h"

#include "engine/app/Engine.h"
#include "engine/assets/Resources.h"
#include "engine/physics/Physics.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/TypeRegistry.h"
#include "engine/services/ServiceHub.h"
#include "engine/storage/SaveGameStore.h"
#include "engine/storage/SettingsStore.h"
#include "game/career/City.h"
#include "game/career/CityHandler.h"
#include "game/flight/Cameras.h"
#include "game/flight/Crashes.h"
#include "game/flight/FlightController.h"
#include "game/planes/PlaneParameters.h"
#include "game/planes/Stats.h"
#include "game/profile/SaveRecords.h"
#include "game/profile/SaveSystem.h"
#include "game/profile/StoredKeys.h"
#include "game/services/GameAnalytics.h"

namespace game {
namespace {

using engine::services::ProgressionStatus;

constexpr float kLevelStartBehind = 50.f;

// Returns the number after the increment, the same one it stores: a stored 4 becomes 5, and 5 is
// reported.
int Increment(std::string_view key) {
  auto& store = engine::settings();
  const int value = store.GetInt(key) + 1;
  store.SetInt(key, value);
  return value;
}

}  // namespace

void PlaneLoader::Awake() {
  // Any value other than 0 takes the level path.
  if (engine::settings().GetInt(keys::MissionTypeGame) != 0) {
    PlaceForLevelMission();
  } else {
    PlaceForCareer();
  }
  BuildPlane();
}

void PlaneLoader::PlaceForLevelMission() {
  const int n = engine::settings().GetInt(keys::MissionIndex);
  const Mission mission = engine::saves().Load<Mission>(SaveSystem::MissionEntry(n));
  engine::Transform& spawn = missionTypeSpawnPosition->transform();
  // The offset is along the world's z axis, whichever way the spawn point faces: a spawn at z 200
  // puts the plane at z 150.
  plane->transform().SetPositionAndRotation(spawn.position() + engine::Vec3(0.f, 0.f, -kLevelStartBehind),
                                            spawn.rotation());
  FC->SetFastTravelLandingEngine();
  // The course hangs on the spawn point, not on the plane, so it stays put while the plane flies.
  // The template is picked by the record's pathIndex, which need not equal the mission index n.
  engine::runtime().Instantiate(
      engine::resources().RequireTemplate("Missions/Mission" + std::to_string(mission.pathIndex)), &spawn);
  const int attempts = Increment(keys::LEVELS_ATTEMPTS);
  auto& analytics = *engine::serviceHub().analytics;
  analytics.Progression(ProgressionStatus::Start, events::USER_FLOW, events::LEVELS, attempts);
  // The second event carries the level's name where the first carries the attempt count, so starts
  // can also be told apart by level.
  analytics.Progression(ProgressionStatus::Start, events::USER_FLOW, events::LEVELS,
                        "LEVEL_" + std::to_string(n));
}

void PlaneLoader::PlaceForCareer() {
  City& city = cityHandler->Pairs[engine::settings().GetString(keys::OriginCity)];
  const engine::Transform& spawn = city.spawnPosition->transform();
  // Unlike a level mission, the career starts exactly at the spawn point, with no distance held
  // back.
  plane->transform().SetPositionAndRotation(spawn.position(), spawn.rotation());
  const int attempts = Increment(keys::OPEN_WORLD_ATTEMPTS);
  engine::serviceHub().analytics->Progression(ProgressionStatus::Start, events::USER_FLOW, events::OPEN_WORLD,
                                              attempts);
}

void PlaneLoader::BuildPlane() {
  auto& rt = engine::runtime();
  activePlaneName = engine::settings().GetString(keys::SelectedPlane);
  engine::GameObject& engineObj = rt.Instantiate(
      engine::resources().RequireTemplate(plane_paths::EngineTemplate(activePlaneName)), &plane->transform());
  planeEngine = &engineObj;
  // The graphics go under the engine object, so they move with its rigid body. This has to come
  // before HandToFlight, which scales them.
  BuildGraphics(engineObj.transform());

  // The plane flies as one rigid body on its engine object, its wheels idling.
  if (engineObj.GetComponent<engine::Rigidbody>() == nullptr) engineObj.AddComponent<engine::Rigidbody>();
  engineObj.AddComponent<WheelDrive>();

  HandToFlight(engineObj);
  CVC->follow = &engineObj;
  CVC->lookAt = &engineObj;
  if (engine::Transform* wheels = engineObj.transform().Find("WheelColliders")) {
    // Each wheel gets its own safety object. The copies are added one level below the wheels, so
    // childCount does not grow while the loop runs.
    for (int i = 0; i < wheels->childCount(); ++i) rt.Instantiate(*safety, &wheels->GetChild(i));
  }
  camPositioning->plane = &engineObj;

  const float h = RequirePlaneParameters(activePlaneName)->hangarCameraOffset;
  // The camera's distance grows with the plane's hangar offset: an h of 30 gives an offset of (0,
  // 2, -6).
  CVC->followOffset = {0.f, h / 15.f, -3.f * h / 15.f};
  if (auto* stats = engineObj.GetComponent<Stats>()) stats->SetEnabled(false);
}

void PlaneLoader::CheckForMission() {
  auto& store = engine::settings();
  if (store.GetInt(keys::OnResume) != 1) return;
  plane->transform().SetPosition(
      {store.GetFloat(keys::PlaneX), store.GetFloat(keys::PlaneY), store.GetFloat(keys::PlaneZ)});
  FC->engineLevel = store.GetFloat(keys::EngineLevel);
  // Clearing the flag makes the restore happen once; later calls return early until it is set to 1
  // again.
  store.SetInt(keys::OnResume, 0);
}

void PlaneLoader::Register(engine::TypeRegistry& types) {
  // Builds the plane when the scene is created: after the city registry, before the rest.
  types.Component<PlaneLoader>("PlaneLoader")
      .ExecutionOrder(-50)
      .Field("plane", &PlaneLoader::plane)
      .Field("dragPoint", &PlaneLoader::dragPoint)
      .Field("FC", &PlaneLoader::FC)
      .Field("CVC", &PlaneLoader::CVC)
      .Field("camPositioning", &PlaneLoader::camPositioning)
      .Field("cityHandler", &PlaneLoader::cityHandler)
      .Field("safety", &PlaneLoader::safety)
      .Field("missionTypeSpawnPosition", &PlaneLoader::missionTypeSpawnPosition)
      .Operation("CheckForMission", &PlaneLoader::CheckForMission);
}

// The search starts from the direct children, so a wheel collider on this object itself would keep
// its own torque.
void WheelDrive::Start() {
  for (const auto& child : gameObject().children())
    for (engine::WheelCollider* wheel : child->GetComponentsInChildren<engine::WheelCollider>(true))
      wheel->motorTorque = motorTorque;
}

void WheelDrive::Register(engine::TypeRegistry& types) {
  types.Component<WheelDrive>("WheelDrive").Field("motorTorque", &WheelDrive::motorTorque);
}

}  // namespace game
