#pragma once
// Moves the visible parts of a plane's model as the plane's state says: the gear folds up or
// down over gearSeconds when its animators' state changes ("Close" up, anything else down),
// the control surfaces follow the pilot's smoothed inputs, the propellers turn with the
// engine output and the lamps shine while the plane's lights are on. It sits on the graphics
// root and finds the parts by name under its "Model" child; the gear animators and lights
// are the engine object's (the graphics root's parent), the inputs its flight controller's.
// Without a flight (the hangar's stand) the gear stays down and everything rests.
#include <string>
#include <vector>

#include "engine/runtime/Component.h"
#include "engine/runtime/Math.h"
#include "engine/runtime/Ref.h"

namespace engine {
class MeshRenderer;
class TypeRegistry;
}  // namespace engine

namespace game {

class FlightController;

class PlaneAnimation : public engine::Component {
 public:
  float gearSeconds = 1.5f;      // for the gear to travel all the way
  float gearFoldDegrees = 90.f;  // how far a leg turns about its top
  float surfaceDegrees = 20.f;   // a control surface at full input
  float propellerTurns = 7.f;    // turns a second at full output
  // Where the gear is: 1 down and locked, 0 up; front (nose) and main legs.
  float frontGear = 1.f;
  float mainGear = 1.f;

  void Start() override;
  void LateUpdate() override;

  static void Register(engine::TypeRegistry& types);

 private:
  struct Part {
    engine::Ref<engine::GameObject> object;
    engine::Quat rest{1.f, 0.f, 0.f, 0.f};
  };
  void Collect();
  void Turn(Part& part, const engine::Vec3& axis, float degrees);
  void MoveGear(float dt);
  void MoveSurfaces(const FlightController* flight);
  void SpinPropellers(const FlightController* flight, float dt);
  void ShowLamps();

  bool collected_ = false;
  Part nose_, mainLeft_, mainRight_, elevator_, rudder_, aileronLeft_, aileronRight_;
  std::vector<Part> propellers_;
  engine::Ref<engine::MeshRenderer> lamps_;
  float propellerAngle_ = 0.f;
};

}  // namespace game
