#pragma once
// A place a player's plane starts from in the room scene; its marker shows only in the editor.
#include "engine/runtime/Component.h"
#include "engine/runtime/Ref.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class SpawnPoint : public engine::Component {
 public:
  engine::Ref<engine::GameObject> childGraphics;

  void Awake() override;
  static void Register(engine::TypeRegistry& types);
};

}  // namespace game
