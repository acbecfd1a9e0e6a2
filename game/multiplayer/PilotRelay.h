#pragma once
// The room HUD's held attitude buttons are part of the scene, but the plane they steer is
// built only once the room game starts. They send here, and this passes each value on to the
// plane handed the controls (NetworkPlaneAssembler sets both targets): pitch and roll through
// its PilotInput, with the pilot's options, yaw straight to its flight model. Before a plane
// is there, a press does nothing.
#include "engine/runtime/Component.h"
#include "engine/runtime/Ref.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class FlightController;
class PilotInput;

class PilotRelay : public engine::Component {
 public:
  engine::Ref<PilotInput> pilot;
  engine::Ref<FlightController> flight;

  void OnFrontPitch(float value);
  void OnBackPitch(float value);
  void OnLeftRoll(float value);
  void OnRightRoll(float value);
  void OnLeftYaw(float value);
  void OnRightYaw(float value);

  static void Register(engine::TypeRegistry& types);
};

}  // namespace game
