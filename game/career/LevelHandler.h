#pragma once
// Moves the player's plane about the world: to the current city's flight spawn point when a
// job starts, near the job's destination when the pilot takes fast travel, and 150 units up
// when the pilot continues after a crash. It sits on the plane's root; components on the
// plane reach the career (and through it the HUD) by finding it above their collider. It
// also keeps the plane's trigger sphere on the moving plane body.
#include <string>

#include "engine/runtime/Component.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Ref.h"

namespace engine {
class TypeRegistry;
class SphereCollider;
}  // namespace engine

namespace game {

class CityHandler;
class JobSystem;
class FlightController;

class LevelHandler : public engine::Component {
 public:
  int nextScene = 0;
  engine::Ref<FlightController> controller;
  engine::Ref<JobSystem> jobSysytem;
  engine::Ref<CityHandler> cityHandler;
  engine::Ref<engine::SphereCollider> sphereCollider;  // on the plane's root
  engine::Ref<engine::GameObject> planePosition;       // the moving plane body, taken at start

  // The plane body is the flight model's engine object, built by the plane loader.
  void Start() override;
  // After every frame's updates: the sphere back on the plane body.
  void LateUpdate() override;

  // The plane body at the city's flight spawn point, with its rotation, and restarted.
  void Relocate(const std::string& city);
  // Offers fast travel through the HUD (slow motion while the offer is open).
  void PromptFastTravel();
  // true: the plane near the stored job's destination, in flight, with the goal rings up.
  // With no job ever stored there is nowhere to go: nothing moves.
  void HandleFastTravelOption(bool option);
  // Continue after a crash: the plane body 150 units up, normal time.
  void ContinueFlight();
  void LoadNextLevel();

  static void Register(engine::TypeRegistry& types);

 private:
  void CentreSphere();
};

}  // namespace game
