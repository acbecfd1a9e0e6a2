/*
 * Turns collisions into crash reports, judging by layer in DamageHandler and by collider name and
 * impulse in the other two. All reports pass through ReportCrash, which climbs from a part of the
 * plane to its FlightController and from there reaches the sound and the HUD. Repeats are not
 * filtered here, so FailurePrompt can be called more than once for one impact.
 */
#include "game/flight/Crashes.h"

#include <array>

#include "engine/runtime/GameObject.h"
#include "engine/runtime/TypeRegistry.h"
#include "game/flight/FlightController.h"
#include "game/hud/InGameUIHandler.h"
#include "game/sound/FlightSounds.h"

namespace game {
namespace crash {

// The match is exact, so renaming a collider in the plane's content takes it out of both impulse
// checks.
bool IsBodyColliderName(std::string_view name) {
  static constexpr std::array<std::string_view, 5> kNames = {"BodyCollider1", "BodyCollider2",
                                                             "BodyCollider3", "WingRight", "WingLeft"};
  for (std::string_view n : kNames)
    if (n == name) return true;
  return false;
}

}  // namespace crash

namespace {

FlightController& FlightAbove(const engine::GameObject& obj) {
  auto* flight = obj.GetComponentInParent<FlightController>();
  if (flight == nullptr)
    throw engine::NullReferenceError("no FlightController on or above '" + obj.Path() + "'");
  return *flight;
}

void ReportCrash(const engine::GameObject& plane) {
  FlightController& flight = FlightAbove(plane);
  // The sound is optional, the controller is not: without one above the part, FlightAbove throws.
  if (auto* sounds = flight.gameObject().GetComponent<FlightSounds>()) sounds->OnCrash();
  flight.uIHandler->FailurePrompt();
}

}  // namespace

void DamageHandler::OnCollisionEnter(const engine::Collision& collision) {
  if (collision.layer == crash::kObstacleLayer) ReportCrash(gameObject());
  if (collision.layer == crash::kLandingLayer && !FlightAbove(gameObject()).openWheels)
    ReportCrash(gameObject());
}

void CollisionDetection::OnCollisionEnter(const engine::Collision& collision) {
  if (!crash::IsBodyColliderName(gameObject().name())) return;
  // The limit itself does not count: an impulse of (6, 8, 0) has length 10 and passes without a
  // report.
  if (glm::length(collision.impulse) > crash::kBodyImpulseLimit) ReportCrash(gameObject());
}

void DamageControl::OnCollisionEnter(const engine::Collision& collision) {
  if (collision.collider == nullptr) return;
  const engine::GameObject& other = collision.collider->gameObject();
  if (!crash::IsBodyColliderName(other.name())) return;
  // Here the plane is the other party, so the search for its controller starts at the collider
  // that hit, not at this scene object.
  if (glm::length(collision.impulse) > crash::kSceneImpulseLimit) ReportCrash(other);
}

void DamageHandler::Register(engine::TypeRegistry& types) {
  types.Component<DamageHandler>("DamageHandler");
}
void CollisionDetection::Register(engine::TypeRegistry& types) {
  types.Component<CollisionDetection>("CollisionDetection");
}
void DamageControl::Register(engine::TypeRegistry& types) {
  types.Component<DamageControl>("DamageControl");
}

}  // namespace game
