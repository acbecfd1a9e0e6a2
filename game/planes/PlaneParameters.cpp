/*
 * Builds resource paths from a plane's name, turns an asset name back into a plane name and loads
 * the parameter asset. The parameters and the engine template share a suffix and differ only in
 * their folder. Callers get shared, read-only access to the asset, and a failed load is reported
 * by an exception instead of a null result.
 */
#include "game/planes/PlaneParameters.h"

#include "engine/app/Engine.h"
#include "engine/assets/Resources.h"
#include "engine/runtime/TypeRegistry.h"

namespace game {

void PlaneParameters::Register(engine::TypeRegistry& types) {
  types.Asset<PlaneParameters>("PlaneParameters")
      .Field("seatCapacity", &PlaneParameters::seatCapacity)
      .Field("enginePower", &PlaneParameters::enginePower)
      .Field("fuelCapacity", &PlaneParameters::fuelCapacity)
      .Field("fuelConsumption", &PlaneParameters::fuelConsumption)
      .Field("cargoCapacity", &PlaneParameters::cargoCapacity)
      .Field("rating", &PlaneParameters::rating)
      .Field("coinPrice", &PlaneParameters::coinPrice)
      .Field("cashPrice", &PlaneParameters::cashPrice)
      .Field("hangarCameraOffset", &PlaneParameters::hangarCameraOffset);
}

namespace plane_paths {

std::string Parameters(std::string_view planeName) {
  return "Properties/" + std::string(planeName) + std::string(kEngineSuffix);
}

std::string EngineTemplate(std::string_view planeName) {
  return "airplanes/engines/" + std::string(planeName) + std::string(kEngineSuffix);
}

std::string GraphicsTemplate(std::string_view planeName) {
  return "airplanes/graphics/" + std::string(planeName) + "-Graphics";
}

std::string PlaneNameOf(std::string_view assetName) {
  std::string out(assetName);
  // The search resumes at the place of the cut, not after it, because another suffix may have
  // moved up there: "A-Engine-Engine" becomes "A-Engine" and then "A". A name without the suffix
  // comes back unchanged.
  for (size_t pos = out.find(kEngineSuffix); pos != std::string::npos; pos = out.find(kEngineSuffix, pos))
    out.erase(pos, kEngineSuffix.size());
  return out;
}

}  // namespace plane_paths
std::shared_ptr<const PlaneParameters> RequirePlaneParameters(std::string_view planeName) {
  const std::string path = plane_paths::Parameters(planeName);
  auto params = engine::resources().Load<PlaneParameters>(path);
  // The path goes into the message so that a missing asset can be told from a misspelt plane name.
  if (!params) throw engine::NullReferenceError("no plane parameters at '" + path + "'");
  return params;
}

}  // namespace game
