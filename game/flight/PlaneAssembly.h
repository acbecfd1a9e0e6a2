#pragma once
// What the flight scene's plane (PlaneLoader) and a room's networked planes
// (NetworkPlaneAssembler) are built from and handed to: the plane's objects, the flight model,
// the cameras and the safety object, with the steps both take to ready a plane for flight.
#include <string>

#include "engine/render/Presentation.h"
#include "engine/runtime/Component.h"
#include "engine/runtime/Ref.h"

namespace game {

class FlightController;
class GamePlaneOffset;

class PlaneAssembly : public engine::Component {
 public:
  engine::Ref<engine::GameObject> planeGraphics;
  engine::Ref<engine::GameObject> planeEngine;
  std::string activePlaneName;
  engine::Ref<engine::GameObject> plane;
  engine::Ref<engine::GameObject> dragPoint;
  engine::Ref<FlightController> FC;
  engine::Ref<engine::VirtualCameraRig> CVC;
  engine::Ref<GamePlaneOffset> camPositioning;
  engine::Ref<engine::GameObject> safety;

 protected:
  // The graphics of activePlaneName, instantiated under parent, kept in planeGraphics.
  engine::GameObject& BuildGraphics(engine::Transform& parent);
  // Readies the built plane for flight: a drag point on the engine object, which the flight
  // model flies; the graphics at flight scale without the hangar stand's shadow; crash damage.
  void HandToFlight(engine::GameObject& engineObj);
};

}  // namespace game
