/*
 * Gathers the active direct children that carry a SpawnPoint and hands out their transforms,
 * either by a running counter or by a player's place. Both ways end in At, which checks and wraps
 * the index. Start has to run first, because with an empty list At throws.
 */
#include "game/multiplayer/SpawnSystem.h"

#include <string>

#include "engine/runtime/Errors.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/TypeRegistry.h"
#include "game/multiplayer/SpawnPoint.h"

namespace game {

engine::Ref<SpawnSystem> SpawnSystem::Instance;

void SpawnSystem::Start() {
  spawnPositions.clear();
  for (const auto& child : gameObject().children()) {
    if (!child->activeSelf()) continue;
    if (auto* point = child->GetComponent<SpawnPoint>()) spawnPositions.emplace_back(point);
  }
  Instance = this;
}

engine::Transform& SpawnSystem::GetSpawnPosition() {
  ++currentNumberOfPlayers;
  return At(currentNumberOfPlayers);
}

engine::Transform& SpawnSystem::GetSpawnPosition(int place) {
  // The counter moves on here too, although place alone picks the point.
  ++currentNumberOfPlayers;
  return At(place + 1);
}

engine::Transform& SpawnSystem::At(int index) {
  const int count = static_cast<int>(spawnPositions.size());
  if (count < 2)
    throw engine::ContentError("the spawn system on '" + gameObject().Path() +
                               "' needs two spawn points, not " + std::to_string(count));
  if (index >= count) {
    // Wraps over indices 1 to count - 1: with 4 points, index 4 becomes 1 + 3 % 3 = 1 and index 5
    // becomes 2. The check for two points above keeps the divisor from being zero.
    const int wrapped = 1 + (index - 1) % (count - 1);
    engine::log::Warning("spawn point {} asked for, the room has {}: using {}", index, count, wrapped);
    index = wrapped;
  }
  return spawnPositions[static_cast<size_t>(index)]->transform();
}

void SpawnSystem::Register(engine::TypeRegistry& types) {
  types.Component<SpawnSystem>("SpawnSystem");
}

}  // namespace game
