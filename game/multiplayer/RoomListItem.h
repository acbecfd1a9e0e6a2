#pragma once
// One row of the lobby's room list: the room's name and how many fly in it; a press joins that
// room.
#include <string>

#include "engine/net/NetTypes.h"
#include "engine/runtime/Component.h"
#include "engine/runtime/Ref.h"
#include "engine/ui/Widgets.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class RoomListItem : public engine::Component {
 public:
  engine::Ref<engine::Text> roomName;
  engine::net::RoomInfo roomInfo;
  engine::Ref<engine::Text> players;  // "3 players", "3 / 8 players" with a limit

  static std::string PlayersText(int count, int limit);

  void SetUp(const engine::net::RoomInfo& room);
  // The row's button: joins the kept room through Launcher::Instance.
  void OnClick();

  static void Register(engine::TypeRegistry& types);
};

}  // namespace game
