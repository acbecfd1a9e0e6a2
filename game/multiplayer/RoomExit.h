#pragma once
// The room game's way out, bound to "Leave room" of the room's pause menu. It asks the room
// service to leave the room for good (the others see this plane go at once instead of a plane
// left standing in the air) and, when the service has answered, or the connection is gone,
// loads the menu with its lobby open, where the player can join or create another room.
#include <string>

#include "engine/net/Client.h"
#include "engine/net/ClientListener.h"
#include "engine/runtime/Component.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class RoomExit : public engine::Component, public engine::net::ClientListener {
 public:
  void OnEnable() override;
  void OnDisable() override;

  void LeaveRoom();
  // Whether a leave has been asked for and the menu not yet loaded.
  bool Leaving() const { return leaving_; }

  void OnLeftRoom() override;
  void OnDisconnected(const std::string& reason) override;

  static void Register(engine::TypeRegistry& types);

 private:
  void BackToLobby();

  engine::net::Client* client_ = nullptr;
  bool leaving_ = false;
  bool menuLoading_ = false;
};

}  // namespace game
