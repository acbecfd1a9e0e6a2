/*
 * Forwards the on-screen controls to whichever plane was last handed over. HandTo stores the two
 * targets, and each handler looks its target up again when it is called, so a new plane takes
 * effect from the next press. Held controls pass their value through unchanged, while buttons
 * carry none.
 */
#include "game/multiplayer/PilotRelay.h"

#include "engine/runtime/TypeRegistry.h"
#include "game/flight/FlightController.h"
#include "game/flight/PilotInput.h"
#include "game/hud/SystemButtonStates.h"

namespace game {

// Either pointer may be null: the controls that go through it then do nothing. The system buttons'
// display receives the flight model even when it is null, so it does not keep the previous
// plane's.
void PilotRelay::HandTo(PilotInput* toPilot, FlightController* toFlight) {
  pilot = toPilot;
  flight = toFlight;
  // The relay's text is given to the pilot only when one is set here, so an unset reference does
  // not replace the pilot's own.
  if (toPilot != nullptr && trimText) toPilot->trimText = trimText;  // shown from its start
  if (SystemButtonStates* states = systems.get()) states->flight = toFlight;
}

void PilotRelay::OnFrontPitch(float value) {
  if (PilotInput* p = pilot.get()) p->OnFrontPitch(value);
}
void PilotRelay::OnBackPitch(float value) {
  if (PilotInput* p = pilot.get()) p->OnBackPitch(value);
}
void PilotRelay::OnLeftRoll(float value) {
  if (PilotInput* p = pilot.get()) p->OnLeftRoll(value);
}
void PilotRelay::OnRightRoll(float value) {
  if (PilotInput* p = pilot.get()) p->OnRightRoll(value);
}
// Yaw skips PilotInput, so it still works when only a flight model was handed over.
void PilotRelay::OnLeftYaw(float value) {
  if (FlightController* f = flight.get()) f->OnLeftYaw(value);
}
void PilotRelay::OnRightYaw(float value) {
  if (FlightController* f = flight.get()) f->OnRightYaw(value);
}
void PilotRelay::OnTrimNoseUp() {
  if (PilotInput* p = pilot.get()) p->OnTrimNoseUp();
}
void PilotRelay::OnTrimNoseDown() {
  if (PilotInput* p = pilot.get()) p->OnTrimNoseDown();
}
void PilotRelay::OnWheelsOpen() {
  if (FlightController* f = flight.get()) f->OnWheelsOpen();
}
void PilotRelay::BrakesEnabled() {
  if (FlightController* f = flight.get()) f->BrakesEnabled();
}
void PilotRelay::OnLightsEnable() {
  if (FlightController* f = flight.get()) f->OnLightsEnable();
}
void PilotRelay::OnCamerapositionChange() {
  if (FlightController* f = flight.get()) f->OnCamerapositionChange();
}

// The strings are what the registry knows these handlers by. Renaming a method does not change its
// string, so the two have to be kept in step by hand.
void PilotRelay::Register(engine::TypeRegistry& types) {
  types.Component<PilotRelay>("PilotRelay")
      .Field("pilot", &PilotRelay::pilot)
      .Field("flight", &PilotRelay::flight)
      .Field("trimText", &PilotRelay::trimText)
      .Field("systems", &PilotRelay::systems)
      .Operation("OnFrontPitch", &PilotRelay::OnFrontPitch)
      .Operation("OnBackPitch", &PilotRelay::OnBackPitch)
      .Operation("OnLeftRoll", &PilotRelay::OnLeftRoll)
      .Operation("OnRightRoll", &PilotRelay::OnRightRoll)
      .Operation("OnLeftYaw", &PilotRelay::OnLeftYaw)
      .Operation("OnRightYaw", &PilotRelay::OnRightYaw)
      .Operation("OnTrimNoseUp", &PilotRelay::OnTrimNoseUp)
      .Operation("OnTrimNoseDown", &PilotRelay::OnTrimNoseDown)
      .Operation("OnWheelsOpen", &PilotRelay::OnWheelsOpen)
      .Operation("BrakesEnabled", &PilotRelay::BrakesEnabled)
      .Operation("OnLightsEnable", &PilotRelay::OnLightsEnable)
      .Operation("OnCamerapositionChange", &PilotRelay::OnCamerapositionChange);
}

}  // namespace game
