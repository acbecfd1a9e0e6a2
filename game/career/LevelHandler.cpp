/*
 * Places the plane by writing world positions straight to the flight model's engine object, which
 * Start also stores as planePosition, so the controller must have planeEngine set by then. City
 * names, from the caller or the stored job, are looked up in cityHandler->Pairs to find the spawn
 * and arrival points. LateUpdate then brings the sphere's centre after the body, so a jump made
 * during the frame's updates is followed in the same frame.
 */
#include "game/career/LevelHandler.h"

#include "engine/app/Engine.h"
#include "engine/physics/Physics.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/TypeRegistry.h"
#include "game/career/CityHandler.h"
#include "game/career/JobSystem.h"
#include "game/flight/FlightController.h"
#include "game/hud/InGameUIHandler.h"
#include "game/profile/SaveSystem.h"
#include "game/services/AdManager.h"

namespace game {
namespace {
const engine::Vec3 kContinueLift{0.f, 150.f, 0.f};
constexpr float kFastTravelRootHeight = -1.f;
}  // namespace

void LevelHandler::Start() {
  planePosition = controller->planeEngine;
  CentreSphere();
}

void LevelHandler::LateUpdate() {
  CentreSphere();
}

void LevelHandler::CentreSphere() {
  // A plane without a sphere (or before its body is built) has nothing to keep in place.
  if (!planePosition || !sphereCollider) return;
  // A sphere's centre is given in its own object's space, so the local position fits only while
  // the body hangs directly below the sphere's object.
  const engine::Vec3 local = planePosition->transform().localPosition();
  if (sphereCollider->center != local) sphereCollider->SetCenter(local);
}

void LevelHandler::Relocate(const std::string& city) {
  const engine::Transform& spawn = cityHandler->Pairs[city].flightSpawnPosition->transform();
  controller->planeEngine->transform().SetPositionAndRotation(spawn.position(), spawn.rotation());
  // Gives the plane one second of gravity at its new place, as at the start of a flight.
  controller->SafeStart();
}

void LevelHandler::PromptFastTravel() {
  jobSysytem->uIHandler->TriggerFastTravel();
}

void LevelHandler::HandleFastTravelOption(bool option) {
  if (!option) return;
  if (!SaveSystem::HasMission()) {
    engine::log::Warning("Fast travel: no job has been taken yet, so there is no destination to go to");
    return;
  }
  const MissionParameters job = SaveSystem::LoadMission();
  const engine::Transform& arrival = cityHandler->Pairs[job.destination].fastTravelPosition->transform();
  const engine::Vec3 at = arrival.position();
  // The root moves before the body: if the body hangs below it, the move carries the body along,
  // and the world position set next corrects that. An arrival point at (100, 300, 50) puts the
  // root at (100, -1, 50) and the body at height 300.
  controller->transform().SetPosition({at.x, kFastTravelRootHeight, at.z});
  controller->planeEngine->transform().SetPositionAndRotation(at, arrival.rotation());
  cityHandler->CreateGoals(job.destination);
  AdManager::Instance().CallAddAndExecuteFunctionAfterSucces(
      ads::AD_X2MISIONFINISH, {"LevelHandler.ResumeTime", [] { engine::time().timeScale = 1.f; }});
}

void LevelHandler::ContinueFlight() {
  // Only the position changes, so rotation and velocity carry over: a body at height 12 goes on
  // from 162.
  engine::Transform& body = planePosition->transform();
  body.SetPosition(body.position() + kContinueLift);
  engine::time().timeScale = 1.f;
}

void LevelHandler::LoadNextLevel() {
  engine::runtime().LoadScene(nextScene);
}

void LevelHandler::Register(engine::TypeRegistry& types) {
  types.Component<LevelHandler>("LevelHandler")
      .Field("nextScene", &LevelHandler::nextScene)
      .Field("controller", &LevelHandler::controller)
      .Field("jobSysytem", &LevelHandler::jobSysytem)
      .Field("cityHandler", &LevelHandler::cityHandler)
      .Field("sphereCollider", &LevelHandler::sphereCollider)
      .Operation("HandleFastTravelOption", &LevelHandler::HandleFastTravelOption)
      .Operation("ContinueFlight", &LevelHandler::ContinueFlight)
      .Operation("LoadNextLevel", &LevelHandler::LoadNextLevel);
}

}  // namespace game
