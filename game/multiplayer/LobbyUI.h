#pragma once
// The lobby's panels, shown and hidden by the Launcher. It has no behaviour of its own.
#include "engine/runtime/Component.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Ref.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class LobbyUI : public engine::Component {
 public:
  using Ob = engine::Ref<engine::GameObject>;

  Ob BackButton;      // back button of the lobby's sub-views
  Ob NicknamePanel;   // nick name prompt
  Ob Join;            // entry to the list of available rooms
  Ob Create;          // room creation controls
  Ob JoinedRoom;      // the joined room: its name, the player list, the start button
  Ob AvailableRooms;  // the room list
  Ob Connection;      // connection in progress, shown until the lobby is joined
  Ob Multiplayer;     // the lobby's root panel

  static void Register(engine::TypeRegistry& types);
};

}  // namespace game
