/*
 * Flies the plane by turning its engine object and moving the rigid body by position, not by
 * thrust. Start collects the parts below the root and must run before the gear, light and engine
 * handlers, which use them. Each FixedUpdate checks whether the HUD holds the flight, probes for
 * asphalt, reads the throttle slider, then steers, moves and refreshes the readouts, so each stage
 * sees this step's values. A stored MissionTypeGame other than 0 selects a mode with fixed
 * steering strength, no gravity and no distance readout.
 */
#include "game/flight/FlightController.h"

#include <cmath>

#include "engine/app/Engine.h"
#include "engine/assets/Resources.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/TypeRegistry.h"
#include "engine/services/ServiceHub.h"
#include "engine/storage/SettingsStore.h"
#include "engine/text/NumberFormat.h"
#include "game/Scenes.h"
#include "game/flight/AnimatorSetup.h"
#include "game/flight/Cameras.h"
#include "game/hud/InGameUIHandler.h"
#include "game/planes/PlaneParameters.h"
#include "game/profile/StoredKeys.h"
#include "game/sound/FlightSounds.h"

namespace game {
namespace {

constexpr float kPlaneMass = 1500.f;
constexpr float kProbeLength = 2.f;
constexpr float kGroundBrakeDivisor = 5.f;
constexpr float kLineHeight = -1.f;

// Readouts show whole numbers, halves rounded to even.
std::string Whole(float v) {
  return engine::text::FormatInt(static_cast<long long>(std::nearbyint(v)));
}

// Lerp's factor dt / x, with x = 0 meaning "at once" (the factor clamps to 1).
float Factor(float dt, float x) {
  return x == 0.f ? 1.f : dt / x;
}

}  // namespace

void FlightController::Start() {
  rigidBody = gameObject().GetComponentInChildren<engine::Rigidbody>();
  rigidBody->SetUseGravity(true);
  hasFastTravelEnable = false;
  // The centre of mass is marked by the third child of the engine object, so the order of children
  // in a plane's content matters. The ground probe starts from the same marker.
  centerOfMass = &planeEngine->transform().GetChild(2).gameObject();
  rigidBody->SetCenterOfMass(centerOfMass->transform().localPosition());
  rigidBody->SetMass(kPlaneMass);
  for (engine::WheelCollider* wheel : gameObject().GetComponentsInChildren<engine::WheelCollider>()) {
    wheel->mass = 1.f;
    wheel->suspensionSpring = {0.f, 0.f, 0.f};
  }
  // The gear handlers use this reference unchecked, and SetAnimator throws if the plane has fewer
  // than two animators.
  animatorSetup = gameObject().GetComponentInChildren<AnimatorSetup>();
  animatorSetup->SetAnimator();
  // Added only when missing, so a plane that brings its own sounds keeps them. The crash detectors
  // look for the component on this same object.
  if (gameObject().GetComponent<FlightSounds>() == nullptr) gameObject().AddComponent<FlightSounds>();

  const std::string plane = engine::settings().GetString(keys::SelectedPlane);
  // Within this class, engine power scales the mph readout only; EngineMovement does not use it.
  additionalSpeed = static_cast<float>(RequirePlaneParameters(plane)->enginePower);

  lights.clear();
  for (engine::Light* l : gameObject().GetComponentsInChildren<engine::Light>()) lights.emplace_back(l);

  // With a mission type set, the line has one point and the speed starts at engineLevel instead of
  // easing up to it. Otherwise the line has two points, the plane's and one this class never
  // writes, and gravity works for the first second.
  if (engine::settings().GetInt(keys::MissionTypeGame) != 0) {
    inMissionGame = true;
    lineRenderer->SetPositionCount(1);
    gravity = 0.f;
    rigidBody->SetUseGravity(false);
    speedOPlane = engineLevel;
  } else {
    lineRenderer->SetPositionCount(2);
    StartCoroutine(SafeStartRoutine());
    rollConstant = 0.f;
    pitchConstant = 0.f;
  }
}

void FlightController::SafeStart() {
  rigidBody->SetUseGravity(true);
  StartCoroutine(SafeStartRoutine());
}

// The physics engine's gravity acts only until the wait ends; from then on, the downward pull
// comes from the force FixedUpdate adds while the plane is off the asphalt.
engine::Routine FlightController::SafeStartRoutine() {
  co_await engine::WaitForSeconds(1.0);
  rigidBody->SetUseGravity(false);
}

void FlightController::FixedUpdate() {
  const float dt = engine::time().fixedDeltaTime;
  engine::Transform& body = planeEngine->transform();
  const engine::Vec3 bodyPos = body.position();
  // Done before the hold check, so the line and the distance stay current while the flight is
  // held.
  lineRenderer->SetPosition(0, {bodyPos.x, kLineHeight, bodyPos.z});
  if (Hold()) {
    Readouts();
    return;
  }

  static const uint32_t asphalt = engine::layers::GetMask({"Asphalt"});
  // Only the Asphalt layer within 2 units below the centre of mass counts as ground; over any
  // other surface the plane is treated as flying.
  isGrounded = engine::physics::Raycast(centerOfMass->transform().position(), -engine::vec3::up, kProbeLength,
                                        asphalt);
  if (!isGrounded) {
    // Off the asphalt the plane keeps pitching at a steady rate and is pulled down. In mission
    // games gravity is 0, so the pitching remains but the pull is nothing.
    body.Rotate({kSinkDegreesPerSecond * dt, 0.f, 0.f}, engine::Space::Self);
    rigidBody->AddForce({0.f, -gravity, 0.f});
  }
  if (isGrounded) {
    // This divides the speed in EngineMovement. In the air a held brake leaves it as it was:
    // pressed in flight it stays 1, held through take-off it stays 5 until released.
    breakCoefficient = isBreaking ? kGroundBrakeDivisor : 1.f;
  } else if (!isBreaking) {
    breakCoefficient = 1.f;
  }
  engineLevel = slider->value();
  Controls(dt);
  EngineMovement(dt);
  Readouts();
}

bool FlightController::Hold() {
  const InGameUIHandler* hud = uIHandler.get();
  const bool held = hud != nullptr && hud->FlightHeld();
  // Switched only when the hold begins or ends, not on every step. A missing HUD counts as not
  // held.
  if (held != held_) rigidBody->SetKinematic(held);
  held_ = held;
  return held;
}

void FlightController::Controls(float dt) {
  // The lower-case values chase the upper-case ones, which smooths button presses. With a step of
  // 0.02 s, the first four close 1% of the gap per step, q and e about 1.7%.
  a = engine::Lerp(a, A, 0.5f * dt);
  w = engine::Lerp(w, W, 0.5f * dt);
  d = engine::Lerp(d, D, 0.5f * dt);
  s = engine::Lerp(s, S, 0.5f * dt);
  q = engine::Lerp(q, Q, dt / 1.2f);
  e = engine::Lerp(e, E, dt / 1.2f);

  // Steering strength grows with speed: at speedOPlane 2 it is 10 degrees a second per unit of
  // input, and a standing plane does not pitch or roll. While rolling on asphalt faster than 1, it
  // eases towards that value instead of jumping.
  const float authority = 5.f * speedOPlane;
  if (isGrounded && speedOPlane > 1.f) {
    pitchConstant = engine::Lerp(pitchConstant, authority, dt / 3.f);
    rollConstant = engine::Lerp(rollConstant, authority, dt / 3.f);
  } else {
    pitchConstant = authority;
    rollConstant = authority;
  }
  // Comes last so that the fixed value replaces whatever the speed gave.
  if (inMissionGame) {
    pitchConstant = kMissionAuthority;
    rollConstant = kMissionAuthority;
  }

  const float joyX = stickInput ? stickInput->Horizontal() : 0.f;
  const float joyY = stickInput ? stickInput->Vertical() : 0.f;
  // Buttons and stick add up, so using both turns faster. The stick has no part in yaw, and its
  // horizontal axis is subtracted because it runs opposite to the roll values.
  const engine::Vec3 turn{(s + w + joyY) * dt * pitchConstant, (q + e) * dt * yawConstant,
                          (a + d - joyX) * dt * rollConstant};
  planeEngine->transform().Rotate(turn, engine::Space::Self);
}

void FlightController::EngineMovement(float dt) {
  // A larger speedLimit makes the plane slower to respond, not faster: at 5, a step of 0.02 s
  // closes 0.1% of the gap to the throttle.
  speedOPlane = engine::Lerp(speedOPlane, engineLevel, Factor(dt, speedLimit * 4.f));
  const engine::Vec3 from = rigidBody->position();
  const engine::Vec3 toward = dragPoint->transform().position() - from;
  const float len = glm::length(toward);
  const engine::Vec3 direction = len > 0.f ? toward / len : engine::vec3::zero;
  // The body heads for dragPoint and stays put if the two coincide. With speed 10 and speedOPlane
  // 1.5 it covers 15 units a second, or 3 with the ground brake on.
  rigidBody->MovePosition(from + direction * (speed * speedOPlane / breakCoefficient) * dt);
}

void FlightController::Readouts() {
  InGameUIHandler& hud = *uIHandler;
  // Display scales only: speedOPlane 1.5 shows 60 %, a height of 100 shows 500 ft, and with engine
  // power 20 the speed shows 360 mph.
  hud.Power->text = Whole(speedOPlane * 40.f) + " %";
  hud.Ground->text = Whole(planeEngine->transform().position().y * 5.f) + " ft";
  hud.Speed->text = Whole(speedOPlane * 120.f * additionalSpeed / 10.f) + " mph";
  // Mission games give the line a single point, so there is no second one to measure to and the
  // text is left alone.
  if (!inMissionGame && lineRenderer->positionCount() >= 2) {
    const float distance = glm::length(lineRenderer->GetPosition(0) - lineRenderer->GetPosition(1));
    hud.Distance->text = Whole(distance) + " ft";
  }
}

void FlightController::OnWheelsOpen() {
  const bool wasOpen = openWheels;
  // The flag flips at once, ahead of the animation, and DamageHandler reads it: a touchdown is
  // judged by the chosen gear position, not by the one on screen.
  openWheels = !openWheels;
  if (wasOpen) {
    animatorSetup->CloseWheels();
  } else {
    animatorSetup->OpenWheels();
  }
}

void FlightController::OnLightsEnable() {
  const bool wereOn = isLightEnable;
  isLightEnable = !isLightEnable;
  // Every light gets the same new state, whatever its own was; lights that no longer exist are
  // skipped.
  for (auto& light : lights)
    if (light) light->SetEnabled(!wereOn);
}

void FlightController::OnCamerapositionChange() {
  const bool fixedCamera = camController->NextPosition();
  // NextPosition switches the fixed camera itself, and CVC gets the opposite state, so one hands
  // over to the other.
  CVC->SetEnabled(!fixedCamera);
}

void FlightController::OnGarageReturn() {
  engine::settings().SetInt(keys::OnResume, 1);
  engine::serviceHub().ads->DestroyBanner();
  engine::runtime().LoadScene(scenes::kMenu);
}

void FlightController::StopEngine() {
  // The slider has to go to zero too, as FixedUpdate reads it on each step and would otherwise
  // draw the speed back up.
  slider->SetValue(0.f);
  speedOPlane = 0.f;
  rigidBody->SetVelocity(engine::vec3::zero);
}

void FlightController::SetFastTravelLandingEngine() {
  // Slider and speed get the same value, so the plane holds it from the first step with no easing;
  // the power readout shows 60 %.
  slider->SetValue(1.5f);
  speedOPlane = 1.5f;
}

void FlightController::DebugTest() {
  rigidBody->ResetInertiaTensor();
}

void FlightController::Register(engine::TypeRegistry& types) {
  using F = FlightController;
  types.Component<F>("FlightController")
      .Field("speed", &F::speed)
      .Field("speedLimit", &F::speedLimit)
      .Field("rollConstant", &F::rollConstant)
      .Field("pitchConstant", &F::pitchConstant)
      .Field("yawConstant", &F::yawConstant)
      .Field("highSpeedYaw", &F::highSpeedYaw)
      .Field("openWheels", &F::openWheels)
      .Field("normalAngularDrag", &F::normalAngularDrag)
      .Field("normalDrag", &F::normalDrag)
      .Field("emergencyDrag", &F::emergencyDrag)
      .Field("dragPoint", &F::dragPoint)
      .Field("planePosition", &F::planePosition)
      .Field("engineLevel", &F::engineLevel)
      .Field("rigidBody", &F::rigidBody)
      .Field("uIHandler", &F::uIHandler)
      .Field("thrust", &F::thrust)
      .Field("planeEngine", &F::planeEngine)
      .Field("lineRenderer", &F::lineRenderer)
      .Field("hasFastTravelEnable", &F::hasFastTravelEnable)
      .Field("speedOPlane", &F::speedOPlane)
      .Field("weightCoeffient", &F::weightCoeffient)
      .Field("stickInput", &F::stickInput)
      .Field("slider", &F::slider)
      .Field("isGrounded", &F::isGrounded)
      .Field("centerOfMass", &F::centerOfMass)
      .Field("animatorSetup", &F::animatorSetup)
      .Field("camController", &F::camController)
      .Field("CVC", &F::CVC)
      .Field("isLightEnable", &F::isLightEnable)
      .Operation("SafeStart", &F::SafeStart)
      .Operation("OnLeftRoll", &F::OnLeftRoll)
      .Operation("OnRightRoll", &F::OnRightRoll)
      .Operation("OnFrontPitch", &F::OnFrontPitch)
      .Operation("OnBackPitch", &F::OnBackPitch)
      .Operation("OnLeftYaw", &F::OnLeftYaw)
      .Operation("OnRightYaw", &F::OnRightYaw)
      .Operation("OnSpeedUp", &F::OnSpeedUp)
      .Operation("OnSpeedDown", &F::OnSpeedDown)
      .Operation("BrakesEnabled", &F::BrakesEnabled)
      .Operation("OnWheelsOpen", &F::OnWheelsOpen)
      .Operation("OnLightsEnable", &F::OnLightsEnable)
      .Operation("OnCamerapositionChange", &F::OnCamerapositionChange)
      .Operation("OnGarageReturn", &F::OnGarageReturn)
      .Operation("StopEngine", &F::StopEngine)
      .Operation("SetFastTravelLandingEngine", &F::SetFastTravelLandingEngine)
      .Operation("DebugTest", &F::DebugTest);
}

}  // namespace game
