#pragma once
// Builds the selected plane in the flight scene when the scene is created, before anything
// starts: places the plane root at the flight's start point, builds the engine and graphics
// templates under it, hands the engine and a drag point to the flight model, and points the
// cameras at it. In a level mission it also builds the mission's course.
#include "engine/runtime/Component.h"
#include "engine/runtime/Ref.h"
#include "game/flight/PlaneAssembly.h"

namespace game {

class CityHandler;

class PlaneLoader : public PlaneAssembly {
 public:
  engine::Ref<CityHandler> cityHandler;
  engine::Ref<engine::GameObject> missionTypeSpawnPosition;

  void Awake() override;
  // Puts a plane that left for the garage back where it was (nothing stores that position
  // yet, so this only moves it when "OnResume" is 1).
  void CheckForMission();

  static void Register(engine::TypeRegistry& types);

 private:
  void PlaceForLevelMission();
  void PlaceForCareer();
  void BuildPlane();
};

// Gives the plane's wheels their small idle motor torque when the plane starts.
class WheelDrive : public engine::Component {
 public:
  float motorTorque = 0.18f;

  void Start() override;
  static void Register(engine::TypeRegistry& types);
};

}  // namespace game
