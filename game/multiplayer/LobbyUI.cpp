/*
 * Registers each lobby panel reference under its member's name, giving the type registry a string
 * for every one; no panel is shown or hidden from here.
 */
#include "game/multiplayer/LobbyUI.h"

#include "engine/runtime/TypeRegistry.h"

namespace game {

void LobbyUI::Register(engine::TypeRegistry& types) {
  using L = LobbyUI;
  types.Component<LobbyUI>("LobbyUI")
      .Field("BackButton", &L::BackButton)
      .Field("NicknamePanel", &L::NicknamePanel)
      .Field("Join", &L::Join)
      .Field("Create", &L::Create)
      .Field("JoinedRoom", &L::JoinedRoom)
      .Field("AvailableRooms", &L::AvailableRooms)
      .Field("Connection", &L::Connection)
      .Field("Multiplayer", &L::Multiplayer);
}

}  // namespace game
