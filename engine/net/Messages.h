#pragma once
// The messages between a client and the server as plain structs. backend/Codec turns them into
// verified FlatBuffers and back.
#include <type_traits>
#include <variant>

#include "engine/net/NetTypes.h"

namespace engine::net::msg {

// Client to server.
struct Hello {
  std::string appId, appVersion, nick, userId;
};
struct SetNick {
  std::string nick;
};
struct JoinLobby {};
struct LeaveLobby {};
struct CreateRoom {
  std::string name;
  RoomOptions options;
  std::vector<uint8_t> ticket;  // from a redirect; empty when asked at this server first
};
struct JoinRoom {
  std::string name;
  bool rejoin = false;
  std::vector<uint8_t> ticket;
};
struct LeaveRoom {
  bool becomeInactive = false;
};
struct LoadScene {
  int buildIndex = 0;
};
struct Instantiate {
  std::string path;
  NetVec3 position;
  NetQuat rotation;
  uint8_t group = 0;
  std::vector<uint8_t> data;
  uint32_t sceneSeq = 0;
};
struct DestroyObject {
  uint32_t viewId = 0;
};
struct SetInterest {
  std::vector<uint8_t> groups;
};

// Both ways.
struct StateBatch {
  std::vector<ObjectState> states;
};

// Server to client.
struct Welcome {
  std::string userId;
};
struct Refused {
  std::string reason;
};
struct LobbyJoined {};
struct RoomList {
  std::vector<RoomInfo> rooms;
};
struct RoomJoined {
  std::string name;
  int localActor = 0;
  int master = 0;
  int maxPlayers = 0;
  std::vector<Player> players;
  int sceneIndex = -1;
  uint32_t sceneSeq = 0;
  std::vector<NetObject> objects;
  bool created = false;
};
struct OpFailed {
  Operation op = Operation::None;
  ErrorCode code = ErrorCode::None;
  std::string message;
};
struct RoomLeft {};
struct PlayerEntered {
  Player player;
};
struct PlayerLeft {
  int actor = 0;
  bool inactive = false;
};
struct MasterChanged {
  int actor = 0;
};
struct SceneLoad {
  int buildIndex = 0;
  uint32_t sceneSeq = 0;
};
struct ObjectCreated {
  NetObject object;
};
struct ObjectDestroyed {
  uint32_t viewId = 0;
};
struct Redirect {
  std::string host;
  uint16_t port = 0;
  std::vector<uint8_t> ticket;
};
struct DirectoryStatus {
  bool available = true;
  std::string message;
};

using Message =
    std::variant<Hello, SetNick, JoinLobby, LeaveLobby, CreateRoom, JoinRoom, LeaveRoom, LoadScene,
                 Instantiate, DestroyObject, SetInterest, StateBatch, Welcome, Refused, LobbyJoined, RoomList,
                 RoomJoined, OpFailed, RoomLeft, PlayerEntered, PlayerLeft, MasterChanged, SceneLoad,
                 ObjectCreated, ObjectDestroyed, Redirect, DirectoryStatus>;

// Messages only a client may send; the server treats anything else from a client as a
// protocol violation.
template <class T, class V>
struct IndexIn;
template <class T, class... Ts>
struct IndexIn<T, std::variant<Ts...>> {
  static constexpr size_t value = [] {
    size_t i = 0;
    (void)((std::is_same_v<T, Ts> ? false : (++i, true)) && ...);
    return i;
  }();
};
inline bool IsClientMessage(const Message& m) {
  return m.index() <= IndexIn<StateBatch, Message>::value;
}

}  // namespace engine::net::msg
