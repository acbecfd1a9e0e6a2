#pragma once
// The arcade flight model of the player's plane. Every physics step the engine output
// follows the throttle with a lag, the body is pulled towards a drag point ahead of the nose
// at a speed proportional to the output, and the attitude is turned directly by the pilot's
// inputs. Away from a runway the nose sinks slowly and a small force pulls the plane down.
// The same step writes the HUD's flight readouts. While the HUD holds the flight (a window
// the pilot answers before flying on) the plane stands still: its body is kinematic, so
// neither the model nor gravity nor a contact moves it, and it flies on from there.
#include <vector>

#include "engine/input/Joystick.h"
#include "engine/physics/Physics.h"
#include "engine/render/Presentation.h"
#include "engine/runtime/Component.h"
#include "engine/runtime/Ref.h"
#include "engine/runtime/Routine.h"
#include "engine/ui/Widgets.h"

namespace game {

class InGameUIHandler;
class AnimatorSetup;
class GamePlaneOffset;

class FlightController : public engine::Component {
 public:
  // Away from a runway the nose sinks this fast; a level mission turns the plane with this
  // authority (degrees a second at full input) whatever its speed.
  static constexpr float kSinkDegreesPerSecond = 2.f;
  static constexpr float kMissionAuthority = 20.f;

  float speed = 1.f;
  float speedLimit = 1.f;
  float rollConstant = 1000.f;
  float pitchConstant = 1000.f;
  float yawConstant = 1000.f;
  float highSpeedYaw = 2500.f;
  float gravity = 15.f;
  float emergAngularDrag = 10.f;
  float angSpeedLimitSqr = 10.f;
  bool openWheels = true;
  bool isBreaking = false;
  float breakCoefficient = 1.f;
  // Button targets and their smoothed values.
  float A = 0.f, W = 0.f, S = 0.f, D = 0.f, Q = 0.f, E = 0.f;
  float a = 0.f, w = 0.f, d = 0.f, s = 0.f, q = 0.f, e = 0.f;
  float normalAngularDrag = 2.f;
  float normalDrag = 1.f;
  float emergencyDrag = 5.f;
  engine::Ref<engine::GameObject> dragPoint;
  engine::Ref<engine::GameObject> planePosition;
  float engineLevel = 0.f;
  engine::Ref<engine::Rigidbody> rigidBody;
  engine::Ref<InGameUIHandler> uIHandler;
  engine::Vec3 thrust{0.f};
  engine::Ref<engine::GameObject> planeEngine;
  engine::Ref<engine::WorldLine> lineRenderer;
  bool hasFastTravelEnable = false;
  float speedOPlane = 0.f;
  float temp = 0.f;
  float weightCoeffient = 1.f;
  engine::Ref<engine::Joystick> stickInput;
  engine::Ref<engine::Slider> slider;
  bool isGrounded = false;
  engine::Ref<engine::GameObject> centerOfMass;
  engine::Ref<AnimatorSetup> animatorSetup;
  engine::Ref<GamePlaneOffset> camController;
  engine::Ref<engine::VirtualCameraRig> CVC;
  bool isLightEnable = false;
  float additionalSpeed = 0.f;
  float relativeSize = 0.f;
  float sizeCoefficient = 0.f;
  std::vector<engine::Ref<engine::Light>> lights;
  bool inMissionGame = false;

  void Start() override;
  void FixedUpdate() override;
  // Settles the plane after a relocation: the engine's gravity acts for one second.
  void SafeStart();

  // Pilot controls, bound to the HUD's buttons.
  void OnLeftRoll(float value) { A = value; }
  void OnRightRoll(float value) { D = value; }
  void OnFrontPitch(float value) { W = value; }
  void OnBackPitch(float value) { S = value; }
  // The smoothed pitch takes its targets at once: a plane that starts in the air has flown
  // with its trim before.
  void SettlePitch() {
    w = W;
    s = S;
  }
  void OnLeftYaw(float value) { Q = value; }
  void OnRightYaw(float value) { E = value; }
  void OnSpeedUp() { engineLevel += 0.5f; }
  void OnSpeedDown() { engineLevel -= 0.5f; }
  void BrakesEnabled() { isBreaking = !isBreaking; }
  void OnWheelsOpen();
  void OnLightsEnable();
  void OnCamerapositionChange();
  void OnGarageReturn();
  // System operations of the career and the plane assembly.
  void StopEngine();
  void SetFastTravelLandingEngine();
  void DebugTest();

  static void Register(engine::TypeRegistry& types);

 private:
  engine::Routine SafeStartRoutine();
  // Holds or frees the body as the HUD asks; true while held.
  bool Hold();
  void Controls(float dt);
  void EngineMovement(float dt);
  void Readouts();

  bool held_ = false;
};

}  // namespace game
