/*
 * Fills one row of the room list from a room's details and keeps those details, so that a press
 * can hand the same room to the launcher.
 */
#include "game/multiplayer/RoomListItem.h"

#include "engine/runtime/TypeRegistry.h"
#include "game/multiplayer/Launcher.h"

namespace game {

void RoomListItem::SetUp(const engine::net::RoomInfo& room) {
  roomInfo = room;
  roomName->text = room.name;
  if (engine::Text* count = players.get()) count->text = PlayersText(room.playerCount, room.maxPlayers);
}

std::string RoomListItem::PlayersText(int count, int limit) {
  // The singular needs a lone count: 1 without a limit gives "1 player", while 1 with a limit of 8
  // gives "1 / 8 players".
  const std::string noun = count == 1 && limit <= 0 ? " player" : " players";
  return std::to_string(count) + (limit > 0 ? " / " + std::to_string(limit) : "") + noun;
}

void RoomListItem::OnClick() {
  Launcher::Instance->JoinRoom(roomInfo);
}

void RoomListItem::Register(engine::TypeRegistry& types) {
  types.Component<RoomListItem>("RoomListItem")
      .Field("roomName", &RoomListItem::roomName)
      .Field("players", &RoomListItem::players)
      .Operation("OnClick", &RoomListItem::OnClick);
}

}  // namespace game
