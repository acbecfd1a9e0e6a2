#pragma once
// A line of the room's pause menu that names who else is in the room ("Ann and Bo fly on"),
// kept up to date while it is shown, so a player can tell who is about without the lobby.
#include <string>
#include <vector>

#include "engine/runtime/Component.h"
#include "engine/runtime/Ref.h"
#include "engine/ui/Widgets.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class RoomPlayersLine : public engine::Component {
 public:
  engine::Ref<engine::Text> line;

  static constexpr const char* kAlone = "No one else is here yet";
  // "Ann flies on", "Ann and Bo fly on", "Ann, Bo and Cy fly on"; past four names, how many more.
  static std::string LineFor(const std::vector<std::string>& others);

  void Update() override;
  static void Register(engine::TypeRegistry& types);
};

}  // namespace game
