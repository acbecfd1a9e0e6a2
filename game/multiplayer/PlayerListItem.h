#pragma once
// One row of the joined room's player list: the player's nick name. The row goes by itself
// when its player leaves the room, and when this client leaves, so a later join starts from an
// empty list.
#include "engine/net/Client.h"
#include "engine/net/ClientListener.h"
#include "engine/runtime/Component.h"
#include "engine/runtime/Ref.h"
#include "engine/ui/Widgets.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class PlayerListItem : public engine::Component, public engine::net::ClientListener {
 public:
  engine::Ref<engine::Text> nickname;
  engine::net::Player player;

  void SetUp(const engine::net::Player& newPlayer);

  void OnPlayerLeftRoom(const engine::net::Player& otherPlayer) override;
  void OnLeftRoom() override;

  // A row listens from its creation to its end, hidden or not: the lobby hides the room's view
  // as it learns that this client left, and the rows must still hear of it.
  void Awake() override;
  void OnDestroy() override;
  static void Register(engine::TypeRegistry& types);

 private:
  void RemoveRow();
  engine::net::Client* client_ = nullptr;  // the engine's, which outlives every scene
};

}  // namespace game
