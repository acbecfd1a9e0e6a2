/*
 * Poses the model afresh each LateUpdate rather than adding to the last pose: Collect caches the
 * parts with their rest rotations, and Turn sets rest times an angle, so rounding errors do not
 * pile up in the parts. Only the two gear fractions and the propeller angle carry over from frame
 * to frame; the surfaces and lamps are worked out again from the current inputs and lights. A part
 * the model lacks stays an empty reference that Turn skips, so planes with different parts can
 * share this component.
 */
#include "game/flight/PlaneAnimation.h"

#include <algorithm>
#include <glm/gtc/quaternion.hpp>

#include "engine/render/MeshRenderer.h"
#include "engine/render/Presentation.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/TypeRegistry.h"
#include "game/flight/FlightController.h"

namespace game {
namespace {

constexpr const char* kRetracted = "Close";
constexpr int kMaxPropellers = 8;
constexpr float kFullOutput = 2.5f;  // the engine output the HUD shows as 100 %

// Null stands for both a missing model and a name that is not found, so callers have one case to
// test.
engine::GameObject* Child(const engine::Transform* model, const std::string& name) {
  if (model == nullptr) return nullptr;
  engine::Transform* t = model->Find(name);
  return t != nullptr ? &t->gameObject() : nullptr;
}

float Approach(float value, float target, float step) {
  return value < target ? std::min(target, value + step) : std::max(target, value - step);
}

float Clamp1(float v) {
  return std::clamp(v, -1.f, 1.f);
}

}  // namespace

void PlaneAnimation::Start() {
  Collect();
}

void PlaneAnimation::Collect() {
  // Set even when no model or part is found, so LateUpdate does not repeat the search each frame.
  collected_ = true;
  const engine::Transform* model = transform().Find("Model");
  const auto part = [&](const char* name) {
    Part p;
    if (engine::GameObject* o = Child(model, name)) {
      p.object = o;
      // This rotation is the zero point of the later turns, so it has to be read before the first
      // Turn changes it.
      p.rest = o->transform().localRotation();
    }
    return p;
  };
  nose_ = part("NoseGear");
  mainLeft_ = part("MainGearLeft");
  mainRight_ = part("MainGearRight");
  elevator_ = part("Elevator");
  rudder_ = part("Rudder");
  aileronLeft_ = part("AileronLeft");
  aileronRight_ = part("AileronRight");
  propellers_.clear();
  for (int i = 0; i < kMaxPropellers; ++i) {
    // The numbering may have gaps: Propeller0 and Propeller2 are both found without a Propeller1.
    Part p = part(("Propeller" + std::to_string(i)).c_str());
    if (p.object) propellers_.push_back(p);
  }
  if (engine::GameObject* o = Child(model, "Lamps")) lamps_ = o->GetComponent<engine::MeshRenderer>();
}

void PlaneAnimation::LateUpdate() {
  if (!collected_) Collect();
  const float dt = engine::time().deltaTime;
  const FlightController* flight = gameObject().GetComponentInParent<FlightController>();
  MoveGear(dt);
  MoveSurfaces(flight);
  SpinPropellers(flight, dt);
  ShowLamps();
}

// The turn is multiplied on the right of rest, so axis is read in the part's own resting frame,
// not the model's.
void PlaneAnimation::Turn(Part& part, const engine::Vec3& axis, float degrees) {
  if (engine::GameObject* o = part.object.get())
    o->transform().SetLocalRotation(part.rest * glm::angleAxis(glm::radians(degrees), axis));
}

void PlaneAnimation::MoveGear(float dt) {
  // The engine object's gear animators, front first (the order the gear setup reads them).
  const engine::Transform* parent = transform().parent();
  // Without a parent, or with too few animators, the gear fractions simply keep their last values.
  if (parent != nullptr) {
    const auto animators = parent->gameObject().GetComponentsInChildren<engine::Animator>();
    // The share of the full travel made this frame: a dt of 0.03 over 1.5 seconds is 0.02. A
    // gearSeconds of zero or less gives 1, which snaps the gear to its end.
    const float step = gearSeconds > 0.f ? dt / gearSeconds : 1.f;
    if (!animators.empty())
      frontGear = Approach(frontGear, animators[0]->state == kRetracted ? 0.f : 1.f, step);
    if (animators.size() > 1)
      mainGear = Approach(mainGear, animators[1]->state == kRetracted ? 0.f : 1.f, step);
  }
  // Smooth at both ends of the travel, as a gear motor starts and stops.
  const auto eased = [](float g) { return g * g * (3.f - 2.f * g); };
  // At a frontGear of 0.25 the eased value is 0.0625 * 2.5, about 0.156, so the leg is still
  // folded by about 76 of 90 degrees.
  const float front = (1.f - eased(frontGear)) * gearFoldDegrees;
  const float main = (1.f - eased(mainGear)) * gearFoldDegrees;
  Turn(nose_, {1.f, 0.f, 0.f}, -front);    // the nose leg swings forward into its bay
  Turn(mainLeft_, {0.f, 0.f, 1.f}, main);  // the main legs fold inwards
  Turn(mainRight_, {0.f, 0.f, 1.f}, -main);
}

void PlaneAnimation::MoveSurfaces(const FlightController* flight) {
  float pitch = 0.f, roll = 0.f, yaw = 0.f;
  if (flight != nullptr) {
    const float joyX = flight->stickInput ? flight->stickInput->Horizontal() : 0.f;
    const float joyY = flight->stickInput ? flight->stickInput->Vertical() : 0.f;
    // Keys and stick add up, so the clamp keeps both together from turning a surface past
    // surfaceDegrees.
    pitch = Clamp1(flight->s + flight->w + joyY);
    roll = Clamp1(flight->a + flight->d - joyX);
    yaw = Clamp1(flight->q + flight->e);
  }
  Turn(elevator_, {1.f, 0.f, 0.f}, -pitch * surfaceDegrees);
  Turn(aileronLeft_, {1.f, 0.f, 0.f}, roll * surfaceDegrees);
  Turn(aileronRight_, {1.f, 0.f, 0.f}, -roll * surfaceDegrees);
  Turn(rudder_, {0.f, 1.f, 0.f}, -yaw * surfaceDegrees);
}

void PlaneAnimation::SpinPropellers(const FlightController* flight, float dt) {
  // A speedOPlane of 1.25 is half of kFullOutput, so the output is 0.5 and 7 propellerTurns become
  // 3.5 turns a second.
  const float output = flight != nullptr ? std::clamp(flight->speedOPlane / kFullOutput, 0.f, 1.f) : 0.f;
  // Wrapping at 360 keeps the angle small, so the float does not lose precision over a long
  // flight.
  propellerAngle_ = std::fmod(propellerAngle_ + output * propellerTurns * 360.f * dt, 360.f);
  for (Part& p : propellers_) Turn(p, {0.f, 0.f, 1.f}, propellerAngle_);
}

void PlaneAnimation::ShowLamps() {
  engine::MeshRenderer* lamps = lamps_.get();
  const engine::Transform* parent = transform().parent();
  if (lamps == nullptr || parent == nullptr) return;
  // One enabled light is enough to light the lamps; with none found they go dark.
  bool on = false;
  for (const engine::Light* l : parent->gameObject().GetComponentsInChildren<engine::Light>())
    on = on || l->enabled();
  lamps->emissive = on;
}

void PlaneAnimation::Register(engine::TypeRegistry& types) {
  types.Component<PlaneAnimation>("PlaneAnimation")
      .Field("gearSeconds", &PlaneAnimation::gearSeconds)
      .Field("gearFoldDegrees", &PlaneAnimation::gearFoldDegrees)
      .Field("surfaceDegrees", &PlaneAnimation::surfaceDegrees)
      .Field("propellerTurns", &PlaneAnimation::propellerTurns)
      .Field("frontGear", &PlaneAnimation::frontGear)
      .Field("mainGear", &PlaneAnimation::mainGear);
}

}  // namespace game
