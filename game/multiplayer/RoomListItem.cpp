#include "game/multiplayer/RoomListItem.h"

#include "engine/runtime/TypeRegistry.h"
#include "game/multiplayer/Launcher.h"

namespace game {

void RoomListItem::SetUp(const engine::net::RoomInfo& room) {
  roomInfo = room;
  roomName->text = room.name;
}

void RoomListItem::OnClick() {
  Launcher::Instance->JoinRoom(roomInfo);
}

void RoomListItem::Register(engine::TypeRegistry& types) {
  types.Component<RoomListItem>("RoomListItem")
      .Field("roomName", &RoomListItem::roomName)
      .Operation("OnClick", &RoomListItem::OnClick);
}

}  // namespace game
