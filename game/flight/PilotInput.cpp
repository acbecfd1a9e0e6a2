/*
 * Keeps the latest raw value of each attitude button and recomputes the combined pitch or roll
 * whenever a value, an option or the trim changes. SendPitch and SendRoll are the only ways out to
 * the controller's targets, and both do nothing without one. Nothing is polled, so whatever
 * changes an input here has to send again.
 */
#include "game/flight/PilotInput.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/app/Engine.h"
#include "engine/input/Joystick.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/TypeRegistry.h"
#include "engine/storage/SettingsStore.h"
#include "game/flight/FlightController.h"
#include "game/profile/PlayerOptions.h"
#include "game/profile/StoredKeys.h"

namespace game {

void PilotInput::Start() {
  if (!flight) flight = gameObject().GetComponentInParent<FlightController>();
  // The flight model reads the same key for its level-mission authority.
  const bool levelMission = engine::settings().GetInt(keys::MissionTypeGame) != 0;
  // The trim is set before ApplyOptions because that call sends it on. SettlePitch has to come
  // last, as it copies the targets just sent.
  if (levelMission) trimSteps = LevelMissionTrim();
  ApplyOptions();
  ShowTrim();
  if (FlightController* fc = flight.get(); fc != nullptr && levelMission) fc->SettlePitch();
}

int PilotInput::LevelMissionTrim() {
  // 2 / (0.02 * 20) gives 5 steps.
  return static_cast<int>(std::lround(FlightController::kSinkDegreesPerSecond /
                                      (kTrimStep * FlightController::kMissionAuthority)));
}

void PilotInput::ApplyOptions() {
  sensitivity_ = options::Sensitivity();
  inverted_ = options::PitchInverted();
  if (FlightController* fc = flight.get()) {
    if (engine::Joystick* stick = fc->stickInput.get())
      stick->outputScale = {sensitivity_, inverted_ ? -sensitivity_ : sensitivity_};
  }
  // Sending again lets a button already held take the new sensitivity at once.
  SendPitch();
  SendRoll();
}

void PilotInput::OnFrontPitch(float value) {
  front_ = value;
  SendPitch();
}

void PilotInput::OnBackPitch(float value) {
  back_ = value;
  SendPitch();
}

void PilotInput::OnLeftRoll(float value) {
  left_ = value;
  SendRoll();
}

void PilotInput::OnRightRoll(float value) {
  right_ = value;
  SendRoll();
}

void PilotInput::OnTrimNoseUp() {
  SetTrim(trimSteps + 1);
}

void PilotInput::OnTrimNoseDown() {
  SetTrim(trimSteps - 1);
}

void PilotInput::SetTrim(int steps) {
  // At the limit of 40 steps the trim is worth 0.8 of pitch input.
  trimSteps = std::clamp(steps, -kTrimLimit, kTrimLimit);
  SendPitch();
  ShowTrim();
}

void PilotInput::SendPitch() {
  FlightController* fc = flight.get();
  if (fc == nullptr) return;
  const float sign = inverted_ ? -1.f : 1.f;
  // Inversion and sensitivity leave the trim alone. At sensitivity 1, front 1.5 with 8 steps up
  // gives 1.5 - 0.16 = 1.34.
  const float pitch = sign * sensitivity_ * (front_ + back_) + TrimInput();
  fc->OnFrontPitch(std::max(pitch, 0.f));
  fc->OnBackPitch(std::min(pitch, 0.f));
}

void PilotInput::SendRoll() {
  FlightController* fc = flight.get();
  if (fc == nullptr) return;
  // Left is positive and right negative, so equal opposite buttons cancel to 0.
  const float roll = sensitivity_ * (left_ + right_);
  fc->OnLeftRoll(std::max(roll, 0.f));
  fc->OnRightRoll(std::min(roll, 0.f));
}

std::string PilotInput::TrimCaption(int steps) {
  if (steps == 0) return "Trim 0";
  return "Trim " + std::to_string(std::abs(steps)) + (steps > 0 ? " up" : " down");
}

void PilotInput::ShowTrim() {
  if (engine::Text* t = trimText.get()) t->text = TrimCaption(trimSteps);
}

// trimSteps is not a registered field: it starts at 0 or at the level mission's value.
void PilotInput::Register(engine::TypeRegistry& types) {
  types.Component<PilotInput>("PilotInput")
      .Field("flight", &PilotInput::flight)
      .Field("trimText", &PilotInput::trimText)
      .Operation("OnFrontPitch", &PilotInput::OnFrontPitch)
      .Operation("OnBackPitch", &PilotInput::OnBackPitch)
      .Operation("OnLeftRoll", &PilotInput::OnLeftRoll)
      .Operation("OnRightRoll", &PilotInput::OnRightRoll)
      .Operation("OnTrimNoseUp", &PilotInput::OnTrimNoseUp)
      .Operation("OnTrimNoseDown", &PilotInput::OnTrimNoseDown)
      .Operation("ApplyOptions", &PilotInput::ApplyOptions);
}

}  // namespace game
