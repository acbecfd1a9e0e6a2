#pragma once
// One per player in the room, replicated to everyone. Only the copy that belongs to this
// client creates a plane: the player's own, at its spawn point, carrying its plane's name.
#include <vector>

#include "engine/net/NetworkView.h"
#include "engine/runtime/Component.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class PlayerManager : public engine::Component {
 public:
  engine::net::NetworkView view;

  void Start() override;
  void CreateController();

  // The instantiation data of a plane: its plane name's bytes.
  static std::vector<uint8_t> PlaneData(const std::string& planeName);
  // This client's place among the room's active players, by actor number (0 for the first).
  int LocalPlace() const;

  static void Register(engine::TypeRegistry& types);
};

}  // namespace game
