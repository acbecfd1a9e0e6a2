#pragma once
// Moves the player's plane about the world. It sits on the plane's root; components on the
// plane reach the career (and through it the HUD) by finding it above their collider. So far
// it lifts the plane when the pilot continues after a crash; relocation and fast travel join
// it with the rest of the career.
#include "engine/runtime/Component.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Ref.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class JobSystem;
class FlightController;

class LevelHandler : public engine::Component {
 public:
  engine::Ref<FlightController> controller;
  engine::Ref<JobSystem> jobSysytem;
  engine::Ref<engine::GameObject> planePosition;  // the moving plane body, taken at start

  // The plane body is the flight model's engine object, built by the plane loader.
  void Start() override;

  // Continue after a crash: the plane body 150 units up, normal time.
  void ContinueFlight();

  static void Register(engine::TypeRegistry& types);
};

}  // namespace game
