/*
 * Places a city's model when a collider on the plane layer enters the trigger, with the city
 * reference serving both as the handle to the model and as the mark that it has been built.
 */
#include "game/career/City.h"

#include "engine/app/Engine.h"
#include "engine/assets/Resources.h"
#include "engine/physics/Physics.h"
#include "engine/runtime/TypeRegistry.h"
#include "game/career/World.h"

namespace game {
namespace {
constexpr std::string_view kCityModel = "City";
}  // namespace

void City::OnTriggerEnter(engine::Collider& other) {
  if (other.gameObject().layer() != world::kPlaneLayer || city) return;
  const engine::Transform& anchor = worldPosition->transform();
  // The model takes its position and rotation from the worldPosition anchor but hangs under this
  // City object, not under the anchor.
  city = &engine::runtime().Instantiate(engine::resources().RequireTemplate(kCityModel), anchor.position(),
                                        anchor.rotation(), &transform());
}

void City::Register(engine::TypeRegistry& types) {
  types.Component<City>("City")
      .Field("CityName", &City::CityName)
      .Field("worldPosition", &City::worldPosition)
      .Field("spawnPosition", &City::spawnPosition)
      .Field("flightSpawnPosition", &City::flightSpawnPosition)
      .Field("fastTravelPosition", &City::fastTravelPosition)
      .Field("jobStation", &City::jobStation)
      .Field("destinationMarker", &City::destinationMarker)
      .Field("minimapPosition", &City::minimapPosition);
}

}  // namespace game
