/*
 * Polls axes, buttons and keys once a frame and turns them into the one-sided values and toggles
 * the flight model takes. Start finds the controller first; without one, Update returns at once.
 * Each axis is split into two opposite controls, and Send drops a value equal to the last one
 * sent. Yaw and the toggles go straight to the controller, while the throttle keys move its
 * slider.
 */
#include "game/flight/KeyboardFlight.h"

#include <algorithm>

#include "engine/app/Engine.h"
#include "engine/runtime/TypeRegistry.h"
#include "engine/ui/Widgets.h"
#include "game/flight/FlightController.h"
#include "game/flight/PilotInput.h"

namespace game {
namespace {

// An axis missing from the input config reads as centred.
float Axis(std::string_view name) {
  const engine::Input& in = engine::input();
  return in.HasAxis(name) ? in.GetAxis(name) : 0.f;
}

// A named button when the input config has it, else the key itself.
bool Held(const char* button, const char* key) {
  const engine::Input& in = engine::input();
  return in.HasButton(button) ? in.GetButton(button) : in.GetKey(key);
}

FlightController* FirstFlightController() {
  // The active scene is searched before the persistent one, so a controller in the flight scene
  // wins.
  for (engine::Scene* scene : {&engine::activeScene(), &engine::runtime().persistentScene()})
    for (const auto& root : scene->roots())
      if (auto* fc = root->GetComponentInChildren<FlightController>()) return fc;
  return nullptr;
}

}  // namespace

void KeyboardFlight::Start() {
  if (!flight) {
    if (auto* own = gameObject().GetComponentInParent<FlightController>())
      flight = own;
    else
      flight = FirstFlightController();
  }
  // Only the controller's own object is searched; if it has no PilotInput, Update takes the direct
  // branch.
  if (!pilot && flight) pilot = flight->gameObject().GetComponent<PilotInput>();
}

bool KeyboardFlight::Pressed(const char* button, const char* key) const {
  const engine::Input& in = engine::input();
  return in.HasButton(button) ? in.GetButtonDown(button) : in.GetKeyDown(key);
}

template <class F>
void KeyboardFlight::Send(float& last, float value, F set) {
  // The last values start at 0, so an untouched control sends nothing, and -0 compares equal to 0.
  if (value == last) return;
  last = value;
  set(value);
}

// The pause return keeps the last sent values, so a key released during a pause is sent as 0 on
// the first frame after it.
void KeyboardFlight::Update() {
  FlightController* fc = flight.get();
  if (fc == nullptr) return;

  // Nothing steers while paused (the pause key and the windows are the HUD's).
  if (engine::time().timeScale == 0.f) return;

  // Both axes can be full at once; the clamp holds their sum of 2 to 1.
  const float roll = std::clamp(Axis("Horizontal") + Axis("Roll"), -1.f, 1.f);
  const float pitch = Axis("Vertical");
  const float yaw = Axis("Yaw");
  // Pitch and roll pass the pilot's options and trim where the plane has them.
  if (PilotInput* p = pilot.get()) {
    // Left roll and front pitch go out positive, right roll and back pitch negative: roll 0.5
    // gives left 0 and right -0.75.
    Send(leftRoll_, std::max(-roll, 0.f) * kRoll, [p](float v) { p->OnLeftRoll(v); });
    Send(rightRoll_, -std::max(roll, 0.f) * kRoll, [p](float v) { p->OnRightRoll(v); });
    Send(frontPitch_, std::max(pitch, 0.f) * kPitch, [p](float v) { p->OnFrontPitch(v); });
    Send(backPitch_, -std::max(-pitch, 0.f) * kPitch, [p](float v) { p->OnBackPitch(v); });
    if (Pressed("TrimNoseUp", "end")) p->OnTrimNoseUp();
    if (Pressed("TrimNoseDown", "home")) p->OnTrimNoseDown();
  } else {
    Send(leftRoll_, std::max(-roll, 0.f) * kRoll, [fc](float v) { fc->OnLeftRoll(v); });
    Send(rightRoll_, -std::max(roll, 0.f) * kRoll, [fc](float v) { fc->OnRightRoll(v); });
    Send(frontPitch_, std::max(pitch, 0.f) * kPitch, [fc](float v) { fc->OnFrontPitch(v); });
    Send(backPitch_, -std::max(-pitch, 0.f) * kPitch, [fc](float v) { fc->OnBackPitch(v); });
  }
  // Yaw has the opposite signs to roll: left is negative, right positive.
  Send(leftYaw_, -std::max(-yaw, 0.f) * kYaw, [fc](float v) { fc->OnLeftYaw(v); });
  Send(rightYaw_, std::max(yaw, 0.f) * kYaw, [fc](float v) { fc->OnRightYaw(v); });

  if (engine::Slider* throttle = fc->slider.get()) {
    const float up = Held("ThrottleUp", "plus") ? 1.f : 0.f;
    const float down = Held("ThrottleDown", "minus") ? 1.f : 0.f;
    // Both keys together cancel out, and the second test keeps a zero duration out of the
    // division. A range of 1 over 2 seconds moves 0.5 a second.
    if (up != down && throttleSeconds > 0.f) {
      const float rate = (throttle->maxValue - throttle->minValue) / throttleSeconds;
      throttle->SetValue(throttle->value() + (up - down) * rate * engine::time().deltaTime);
    }
  }

  if (Pressed("Gear", "g")) fc->OnWheelsOpen();
  // This needs the press, not the held state: BrakesEnabled flips a flag, so a held key would flip
  // it every frame.
  if (Pressed("Brakes", "b")) fc->BrakesEnabled();
  if (Pressed("Lights", "l")) fc->OnLightsEnable();
  if (Pressed("Camera", "c")) fc->OnCamerapositionChange();
}

void KeyboardFlight::Register(engine::TypeRegistry& types) {
  types.Component<KeyboardFlight>("KeyboardFlight")
      .Field("flight", &KeyboardFlight::flight)
      .Field("pilot", &KeyboardFlight::pilot)
      .Field("throttleSeconds", &KeyboardFlight::throttleSeconds);
}

}  // namespace game
