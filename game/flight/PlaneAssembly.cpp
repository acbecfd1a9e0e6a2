/*
 * Readies a plane in two steps whose order matters: BuildGraphics instantiates the model and
 * stores it in planeGraphics, which HandToFlight then dereferences. HandToFlight also needs FC and
 * dragPoint to be set beforehand.
 */
#include "game/flight/PlaneAssembly.h"

#include "engine/app/Engine.h"
#include "engine/assets/Resources.h"
#include "engine/runtime/GameObject.h"
#include "game/flight/Crashes.h"
#include "game/flight/FlightController.h"
#include "game/planes/PlaneParameters.h"

namespace game {
namespace {

constexpr float kGraphicsScale = 0.1f;

}  // namespace

engine::GameObject& PlaneAssembly::BuildGraphics(engine::Transform& parent) {
  engine::GameObject& graphics = engine::runtime().Instantiate(
      engine::resources().RequireTemplate(plane_paths::GraphicsTemplate(activePlaneName)), &parent);
  planeGraphics = &graphics;
  return graphics;
}

void PlaneAssembly::HandToFlight(engine::GameObject& engineObj) {
  FC->dragPoint = &engine::runtime().Instantiate(*dragPoint, &engineObj.transform());
  FC->planeEngine = &engineObj;
  engine::Transform& graphics = planeGraphics->transform();
  // Scales the graphics alone, so the engine object and its drag point keep their own size.
  graphics.SetLocalScale(engine::Vec3(kGraphicsScale));
  // The graphics' second child is the hangar stand's shadow, hidden wherever a plane flies.
  if (graphics.childCount() > 1) graphics.GetChild(1).gameObject().SetActive(false);
  engineObj.AddComponent<DamageHandler>();
}

}  // namespace game
