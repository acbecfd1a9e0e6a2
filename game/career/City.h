#pragma once
// One city of the world: its name and anchors, and the streaming of its model, which is built
// the first time the player's plane enters the city's trigger volume and then stays.
#include <string>

#include "engine/runtime/Component.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Math.h"
#include "engine/runtime/Ref.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class City : public engine::Component {
 public:
  std::string CityName;
  engine::Ref<engine::GameObject> worldPosition;        // the model goes here; so do the goal rings
  engine::Ref<engine::GameObject> spawnPosition;        // a career flight starts here
  engine::Ref<engine::GameObject> flightSpawnPosition;  // a job from this city starts here
  engine::Ref<engine::GameObject> fastTravelPosition;   // fast travel to this city lands here
  engine::Ref<engine::GameObject> jobStation;
  engine::Ref<engine::GameObject> destinationMarker;
  engine::Vec3 minimapPosition{0.f};     // x and y only
  engine::Ref<engine::GameObject> city;  // the model, once built

  // The plane's first entry builds the model; anything else, or a later entry, does nothing.
  void OnTriggerEnter(engine::Collider& other) override;

  static void Register(engine::TypeRegistry& types);
};

}  // namespace game
