#pragma once
// What the room service reports to the game. Every call comes from Client::Service, on the
// thread that polls the client (the game's main thread). Override what you need.
#include <string>
#include <vector>

#include "engine/net/NetTypes.h"

namespace engine::net {

class ClientListener {
 public:
  virtual ~ClientListener() = default;

  // Connected and introduced; also called again after leaving a room, when the client is back
  // outside any room and may join the lobby.
  virtual void OnConnectedToMaster() {}
  // The connection ended or could not be made; reason is what the server said, if anything.
  virtual void OnDisconnected(const std::string& /*reason*/) {}
  virtual void OnJoinedLobby() {}
  virtual void OnLeftLobby() {}
  // Every listed room, in name order, plus the rooms taken off the list since the last update
  // (flagged removedFromList).
  virtual void OnRoomListUpdate(const std::vector<RoomInfo>& /*rooms*/) {}
  virtual void OnCreatedRoom() {}
  virtual void OnCreateRoomFailed(ErrorCode /*code*/, const std::string& /*message*/) {}
  virtual void OnJoinedRoom() {}
  virtual void OnJoinRoomFailed(ErrorCode /*code*/, const std::string& /*message*/) {}
  virtual void OnLeftRoom() {}
  virtual void OnPlayerEnteredRoom(const Player& /*player*/) {}
  // The player left, or went inactive (player.isInactive) keeping its place for a while.
  virtual void OnPlayerLeftRoom(const Player& /*player*/) {}
  virtual void OnMasterClientSwitched(const Player& /*newMaster*/) {}
  // A request the server turned down that has no callback of its own above.
  virtual void OnOperationFailed(Operation /*op*/, ErrorCode /*code*/, const std::string& /*message*/) {}
  // The room's master loaded a scene; with automatic scene sync the scene loader runs first.
  virtual void OnRoomSceneLoad(int /*buildIndex*/) {}
  virtual void OnNetworkObjectCreated(const NetObject& /*object*/) {}
  virtual void OnNetworkObjectDestroyed(uint32_t /*viewId*/) {}
  // Remote objects' states as they arrive (before interpolation), for tools that measure.
  virtual void OnObjectStates(const std::vector<ObjectState>& /*states*/, double /*arrivalSeconds*/) {}
  // The lobby's server lost (available == false) or regained its view of the rooms held by the
  // other servers of a shared lobby; those rooms leave or rejoin the room list as well.
  virtual void OnRoomDirectoryStatus(bool /*available*/, const std::string& /*message*/) {}
};

}  // namespace engine::net
