#include "game/multiplayer/PilotRelay.h"

#include "engine/runtime/TypeRegistry.h"
#include "game/flight/FlightController.h"
#include "game/flight/PilotInput.h"

namespace game {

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
void PilotRelay::OnLeftYaw(float value) {
  if (FlightController* f = flight.get()) f->OnLeftYaw(value);
}
void PilotRelay::OnRightYaw(float value) {
  if (FlightController* f = flight.get()) f->OnRightYaw(value);
}

void PilotRelay::Register(engine::TypeRegistry& types) {
  types.Component<PilotRelay>("PilotRelay")
      .Field("pilot", &PilotRelay::pilot)
      .Field("flight", &PilotRelay::flight)
      .Operation("OnFrontPitch", &PilotRelay::OnFrontPitch)
      .Operation("OnBackPitch", &PilotRelay::OnBackPitch)
      .Operation("OnLeftRoll", &PilotRelay::OnLeftRoll)
      .Operation("OnRightRoll", &PilotRelay::OnRightRoll)
      .Operation("OnLeftYaw", &PilotRelay::OnLeftYaw)
      .Operation("OnRightYaw", &PilotRelay::OnRightYaw);
}

}  // namespace game
