#pragma once
// An authored record of one city's name and anchor points. The scenes' City components are
// what the game reads at run time; this record is only kept beside the registry.
#include <string>

#include "engine/runtime/Asset.h"
#include "engine/runtime/Math.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class CityParameters : public engine::Asset {
 public:
  std::string cityName;
  engine::Vec3 worldPosition{0.f};
  engine::Vec3 jobStation{0.f};
  engine::Vec3 destinationMarker{0.f};
  engine::Vec2 minimapPosition{0.f};
  engine::Vec3 fastTravelSpawnPosition{0.f};
  engine::Vec3 fastTravelSpawnRotation{0.f};

  static void Register(engine::TypeRegistry& types);
};

}  // namespace game
