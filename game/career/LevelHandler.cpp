#include "game/career/LevelHandler.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/runtime/Runtime.h"
#include "game/career/JobSystem.h"
#include "game/flight/FlightController.h"

namespace game {
namespace {
const engine::Vec3 kContinueLift{0.f, 150.f, 0.f};
}  // namespace

void LevelHandler::Start() {
  planePosition = controller->planeEngine;
}

void LevelHandler::ContinueFlight() {
  engine::Transform& body = planePosition->transform();
  body.SetPosition(body.position() + kContinueLift);
  engine::time().timeScale = 1.f;
}

void LevelHandler::Register(engine::TypeRegistry& types) {
  types.Component<LevelHandler>("LevelHandler")
      .Field("controller", &LevelHandler::controller)
      .Field("jobSysytem", &LevelHandler::jobSysytem)
      .Operation("ContinueFlight", &LevelHandler::ContinueFlight);
}

}  // namespace game
