#include "game/career/DynamicGroundEnable.h"

#include <string>

#include "engine/app/Engine.h"
#include "engine/assets/Resources.h"
#include "engine/physics/Physics.h"
#include "engine/runtime/TypeRegistry.h"
#include "game/career/World.h"

namespace game {
namespace {
constexpr std::string_view kTerrainsFolder = "Terrains/";
}  // namespace

void DynamicGroundEnable::OnTriggerEnter(engine::Collider& other) {
  engine::GameObject& tile = other.gameObject();
  if (!tile.CompareTag(world::kGroundTag)) return;
  // A tile that already carries its detail keeps that one. The stored tile is checked too,
  // in case a destroyed tile's address was reused.
  if (auto it = details_.find(&tile);
      it != details_.end() && it->second.tile.get() == &tile && it->second.detail)
    return;
  const engine::Template* terrain =
      engine::resources().LoadTemplate(std::string(kTerrainsFolder) + tile.name());
  if (terrain == nullptr) return;
  engine::GameObject& detail = engine::runtime().Instantiate(*terrain, &tile.transform());
  detail.transform().SetLocalPosition(engine::vec3::zero);
  details_[&tile] = {&tile, &detail};
}

void DynamicGroundEnable::Register(engine::TypeRegistry& types) {
  types.Component<DynamicGroundEnable>("DynamicGroundEnable");
}

}  // namespace game
