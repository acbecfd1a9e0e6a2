#pragma once
// On the player's plane: every ground tile that enters the plane's trigger volume gets its
// detailed terrain, the template "Terrains/" + the tile's name, under the tile at its origin.
// A tile gets its detail once and keeps it for the rest of the scene, however often the plane
// comes back; a tile without such a template gets none.
#include <unordered_map>

#include "engine/runtime/Component.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Ref.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class DynamicGroundEnable : public engine::Component {
 public:
  void OnTriggerEnter(engine::Collider& other) override;

  static void Register(engine::TypeRegistry& types);

 private:
  struct Detail {
    engine::Ref<engine::GameObject> tile;
    engine::Ref<engine::GameObject> detail;
  };
  std::unordered_map<const engine::GameObject*, Detail> details_;  // by tile
};

}  // namespace game
