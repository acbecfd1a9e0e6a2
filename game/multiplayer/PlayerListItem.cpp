/*
 * Fills a player row and takes it down on room callbacks, which reach it between Awake and
 * OnDestroy through its registration with the client.
 */
#include "game/multiplayer/PlayerListItem.h"

#include "engine/app/Engine.h"
#include "engine/app/Multiplayer.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/TypeRegistry.h"
#include "game/multiplayer/ListRows.h"

namespace game {

void PlayerListItem::SetUp(const engine::net::Player& newPlayer) {
  nickname->text = newPlayer.nickName;
  // Kept whole because its actor number later decides whether a leaving player is this one.
  player = newPlayer;
}

void PlayerListItem::OnPlayerLeftRoom(const engine::net::Player& otherPlayer) {
  if (otherPlayer.actorNumber == player.actorNumber) RemoveRow();
}

void PlayerListItem::OnLeftRoom() {
  RemoveRow();
}

void PlayerListItem::RemoveRow() {
  // The parent is read before removal, and arranging comes last, once the row is hidden.
  engine::GameObject* list = gameObject().parent();
  list_rows::Remove(gameObject());
  if (list != nullptr) list_rows::Arrange(*list);
}

void PlayerListItem::Awake() {
  client_ = &engine::multiplayer().client();
  client_->AddCallbackTarget(this);
}

void PlayerListItem::OnDestroy() {
  // Null when Awake never ran.
  if (client_ != nullptr) client_->RemoveCallbackTarget(this);
  client_ = nullptr;
}

void PlayerListItem::Register(engine::TypeRegistry& types) {
  types.Component<PlayerListItem>("PlayerListItem").Field("nickname", &PlayerListItem::nickname);
}

}  // namespace game
