#pragma once
// The room HUD's on-screen controls belong to the scene, but the plane they steer is built
// only once the room game starts. The held attitude buttons, the trim buttons and the systems'
// buttons (gear, brakes, lights, camera) send here, and this passes each on to the plane handed
// the controls (NetworkPlaneAssembler hands them over): pitch, roll and trim through its
// PilotInput, with the pilot's options, yaw and the systems straight to its flight model. The
// trim's setting and the systems' states are shown from that plane. Before a plane is there, a
// press does nothing.
#include "engine/runtime/Component.h"
#include "engine/runtime/Ref.h"
#include "engine/ui/Widgets.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class FlightController;
class PilotInput;
class SystemButtonStates;

class PilotRelay : public engine::Component {
 public:
  engine::Ref<PilotInput> pilot;
  engine::Ref<FlightController> flight;
  engine::Ref<engine::Text> trimText;       // the trim's setting between its buttons
  engine::Ref<SystemButtonStates> systems;  // the systems' buttons' states

  // The plane this client flies: the controls steer it, the trim and systems show its state.
  void HandTo(PilotInput* pilot, FlightController* flight);

  void OnFrontPitch(float value);
  void OnBackPitch(float value);
  void OnLeftRoll(float value);
  void OnRightRoll(float value);
  void OnLeftYaw(float value);
  void OnRightYaw(float value);
  void OnTrimNoseUp();
  void OnTrimNoseDown();
  void OnWheelsOpen();
  void BrakesEnabled();
  void OnLightsEnable();
  void OnCamerapositionChange();

  static void Register(engine::TypeRegistry& types);
};

}  // namespace game
