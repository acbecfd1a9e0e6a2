/*
 * Registers the city record as an asset type, not a scene component, and ties each content field
 * name to its member; the strings are separate from the C++ names, so renaming a member need not
 * change them.
 */
#include "game/career/CityParameters.h"

#include "engine/runtime/TypeRegistry.h"

namespace game {

void CityParameters::Register(engine::TypeRegistry& types) {
  types.Asset<CityParameters>("CityParameters")
      .Field("cityName", &CityParameters::cityName)
      .Field("worldPosition", &CityParameters::worldPosition)
      .Field("jobStation", &CityParameters::jobStation)
      .Field("destinationMarker", &CityParameters::destinationMarker)
      .Field("minimapPosition", &CityParameters::minimapPosition)
      .Field("fastTravelSpawnPosition", &CityParameters::fastTravelSpawnPosition)
      .Field("fastTravelSpawnRotation", &CityParameters::fastTravelSpawnRotation);
}

}  // namespace game
