/*
 * Positions the cameras of hangar and flight by rewriting their transforms in every Update.
 * CameraRotation and GamePlaneOffset both take their distance from the selected plane's
 * hangarCameraOffset and keep only the direction of the camera's current position, which UnitOr
 * supplies. In flight, NextPosition picks a place and angle, and the following Update corrects the
 * distance. CameraStabilization follows the controller's planeEngine, which it reads once in
 * Start, so that object must exist by then.
 */
#include "game/flight/Cameras.h"

#include "engine/app/Engine.h"
#include "engine/assets/Resources.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/TypeRegistry.h"
#include "engine/storage/SettingsStore.h"
#include "game/flight/FlightController.h"
#include "game/planes/PlaneParameters.h"
#include "game/profile/StoredKeys.h"

namespace game {
namespace {

constexpr float kDefaultOffset = 20.f;
constexpr float kOrbitTiltDegrees = 15.f;
constexpr float kOrbitDegreesPerFrame = 1.5f;
constexpr int kFixedPositions = 4;

float SelectedPlaneSize() {
  return RequirePlaneParameters(engine::settings().GetString(keys::SelectedPlane))->hangarCameraOffset;
}

// The direction of v, or the fallback when v is too short to divide by its length without useless
// or undefined results.
engine::Vec3 UnitOr(const engine::Vec3& v, const engine::Vec3& fallback) {
  const float len = glm::length(v);
  return len > 1e-6f ? v / len : fallback;
}

}  // namespace

// ---------------------------------------------------------------- CameraRotation

void CameraRotation::Start() {
  // The stored plane is looked up only when FirstGame is 1; otherwise the distance is 20. Both
  // offsets get the same value, so the view opens at its final distance without easing.
  const float size = engine::settings().GetInt(keys::FirstGame) == 1 ? SelectedPlaneSize() : kDefaultOffset;
  offset = size;
  currentOffset = size;
}

void CameraRotation::Update() {
  // Closes a share of the gap each frame: at 60 frames a second, going from 20 towards 26 moves
  // 0.2 in the first frame and less in each later one.
  currentOffset = engine::Lerp(currentOffset, offset, 2.f * engine::time().deltaTime);
  engine::Transform& cam = childCamera->transform();
  cam.LookAt(transform().position());
  // LookAt has just set the rotation afresh, so the 15 degrees are taken off once per frame and do
  // not add up.
  engine::Vec3 euler = cam.eulerAngles();
  euler.x -= kOrbitTiltDegrees;
  cam.SetEulerAngles(euler);
  const float horizontal = joystick ? joystick->Horizontal() : 0.f;
  transform().Rotate({0.f, horizontal * kOrbitDegreesPerFrame, 0.f}, engine::Space::Self);
  // The direction is measured from the world origin, so the pivot must stand there for
  // currentOffset to be the distance to it.
  cam.SetPosition(UnitOr(cam.position(), -engine::vec3::forward) * currentOffset);
}

void CameraRotation::Register(engine::TypeRegistry& types) {
  types.Component<CameraRotation>("CameraRotation")
      .Field("mainCamera", &CameraRotation::mainCamera)
      .Field("joystick", &CameraRotation::joystick)
      .Field("childCamera", &CameraRotation::childCamera)
      .Field("offset", &CameraRotation::offset)
      .Field("currentOffset", &CameraRotation::currentOffset);
}

// ---------------------------------------------------------------- GamePlaneOffset

void GamePlaneOffset::Start() {
  currentOffset = offset;
  offset = SelectedPlaneSize();
  mainCamera = gameObject().GetComponentInChildren<engine::Camera>();
  mainCamera->SetEnabled(false);
  // The rig keeps its world pose when it gets its new parent; the zero local position then centres
  // it on the plane.
  transform().SetParent(&plane->transform(), true);
  transform().SetLocalPosition(engine::vec3::zero);
}

void GamePlaneOffset::Update() {
  engine::Transform& cam = cameraPosition->transform();
  // Only the direction of a fixed position counts, as its distance is replaced by a tenth of
  // offset: 20 gives 2 units in the parent's space.
  cam.SetLocalPosition(UnitOr(cam.localPosition(), -engine::vec3::forward) * (offset / 10.f));
}

bool GamePlaneOffset::NextPosition() {
  ++index;
  if (index == kFixedPositions) {
    mainCamera->SetEnabled(false);
    // The next call raises -1 to 0 and so shows the first position; a full round is 0, 1, 2, 3,
    // then the follow camera. The list therefore needs four entries, or at() throws.
    index = -1;
    return false;
  }
  mainCamera->SetEnabled(true);
  const engine::Transform& target = positions.at(static_cast<size_t>(index))->transform();
  cameraPosition->transform().SetLocalPosition(target.localPosition());
  cameraPosition->transform().SetLocalRotation(target.localRotation());
  return true;
}

void GamePlaneOffset::Register(engine::TypeRegistry& types) {
  types.Component<GamePlaneOffset>("GamePlaneOffset")
      .Field("mainCamera", &GamePlaneOffset::mainCamera)
      .Field("cameraPosition", &GamePlaneOffset::cameraPosition)
      .Field("positions", &GamePlaneOffset::positions)
      .Field("plane", &GamePlaneOffset::plane)
      .Field("offset", &GamePlaneOffset::offset);
}

// ---------------------------------------------------------------- CameraStabilization

void CameraStabilization::Start() {
  auto* flight = gameObject().GetComponentInParent<FlightController>();
  if (flight == nullptr)
    throw engine::NullReferenceError("CameraStabilization on '" + gameObject().Path() +
                                     "' has no FlightController above it");
  parentTransform = flight->planeEngine;
}

void CameraStabilization::Update() {
  const engine::Transform& plane = parentTransform->transform();
  const engine::Vec3 p = plane.position();
  transform().SetPosition({p.x, transform().position().y, p.z});
  transform().SetLocalEulerAngles({90.f, plane.localEulerAngles().y, 0.f});
}

void CameraStabilization::Register(engine::TypeRegistry& types) {
  types.Component<CameraStabilization>("CameraStabilization");
}

// ---------------------------------------------------------------- LookAt, Rotate

void LookAt::Update() {
  if (lookAt) transform().LookAt(lookAt->transform().position());
}

void LookAt::Register(engine::TypeRegistry& types) {
  types.Component<LookAt>("LookAt").Field("lookAt", &LookAt::lookAt);
}

void Rotate::Update() {
  // The step is per frame, not per second: 0.2 degrees makes 12 degrees a second at 60 frames.
  transform().Rotate({0.f, 0.f, 0.2f}, engine::Space::Self);
}

void Rotate::Register(engine::TypeRegistry& types) {
  types.Component<Rotate>("Rotate");
}

}  // namespace game
