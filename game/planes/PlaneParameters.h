#pragma once
// A plane's numbers, authored once per plane as "Properties/" + name + "-Engine" and never
// written at run time.
#include <memory>
#include <string>
#include <string_view>

#include "engine/runtime/Asset.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class PlaneParameters : public engine::Asset {
 public:
  int seatCapacity = 100;
  int enginePower = 10;
  float fuelCapacity = 500.f;
  float fuelConsumption = 200.f;
  int cargoCapacity = 200;
  int rating = 5;
  int coinPrice = 10000;
  int cashPrice = 500;
  float hangarCameraOffset = 20.f;

  static void Register(engine::TypeRegistry& types);
};

// Resource paths of a plane's three resources, and the way back from an asset's name.
namespace plane_paths {
inline constexpr std::string_view kEngineSuffix = "-Engine";
std::string Parameters(std::string_view planeName);        // "Properties/" + name + "-Engine"
std::string EngineTemplate(std::string_view planeName);    // "airplanes/engines/" + name + "-Engine"
std::string GraphicsTemplate(std::string_view planeName);  // "airplanes/graphics/" + name + "-Graphics"
// The plane name of a parameter asset: its name with every "-Engine" removed.
std::string PlaneNameOf(std::string_view assetName);
}  // namespace plane_paths

// The parameter asset of a plane; a missing one raises NullReferenceError naming its path.
std::shared_ptr<const PlaneParameters> RequirePlaneParameters(std::string_view planeName);

}  // namespace game
