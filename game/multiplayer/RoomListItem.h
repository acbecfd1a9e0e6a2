#pragma once
// One row of the lobby's room list: the room's name; a press joins that room.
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

  void SetUp(const engine::net::RoomInfo& room);
  // The row's button: joins the kept room through Launcher::Instance.
  void OnClick();

  static void Register(engine::TypeRegistry& types);
};

}  // namespace game
