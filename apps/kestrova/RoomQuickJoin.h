#pragma once
// --room NAME: straight into a room's game without the lobby. Connects, takes a generated
// nick name, joins the room or creates it when there is none, and, as the creator and so the
// room's master, starts the room game at once. Players joining later load the room's scene
// by the room service's scene synchronisation.
#include <string>

#include "engine/net/ClientListener.h"

namespace engine {
class Engine;
}

namespace app {

class RoomQuickJoin : public engine::net::ClientListener {
 public:
  RoomQuickJoin(engine::Engine& engine, std::string room);
  ~RoomQuickJoin() override;
  RoomQuickJoin(const RoomQuickJoin&) = delete;
  RoomQuickJoin& operator=(const RoomQuickJoin&) = delete;

  // False with error set when no connection could be started.
  bool Start(std::string& error);

  // "Player#" and four digits, 0000 to 0999.
  static std::string GeneratedNickName(int draw);

  void OnConnectedToMaster() override;
  void OnCreatedRoom() override;
  void OnJoinedRoom() override;
  void OnJoinRoomFailed(engine::net::ErrorCode code, const std::string& message) override;
  void OnCreateRoomFailed(engine::net::ErrorCode code, const std::string& message) override;
  void OnDisconnected(const std::string& reason) override;

 private:
  engine::Engine& engine_;
  std::string room_;
  bool created_ = false;
  int attempts_ = 0;
};

}  // namespace app
