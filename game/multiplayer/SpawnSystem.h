#pragma once
// The room scene's spawn points, the active SpawnPoint children in hierarchy order. The
// first one is never handed out.
#include <vector>

#include "engine/runtime/Component.h"
#include "engine/runtime/Ref.h"

namespace engine {
class Transform;
class TypeRegistry;
}  // namespace engine

namespace game {

class SpawnPoint;

class SpawnSystem : public engine::Component {
 public:
  static engine::Ref<SpawnSystem> Instance;

  std::vector<engine::Ref<SpawnPoint>> spawnPositions;
  int currentNumberOfPlayers = 0;

  void Start() override;
  // The next spawn point: the counter advances first, so the first call gives index 1.
  engine::Transform& GetSpawnPosition();
  // The spawn point of the player at this place in the room (0 for the first player): index
  // place + 1, so that players never share one while there are enough; past the last point
  // it starts again at index 1.
  engine::Transform& GetSpawnPosition(int place);

  static void Register(engine::TypeRegistry& types);

 private:
  engine::Transform& At(int index);
};

}  // namespace game
