#pragma once
// Plain value types of the room service, shared by the client, the server and the game. They
// carry no transport or encoding detail.
#include <cstdint>
#include <string>
#include <vector>

namespace engine::net {

struct NetVec3 {
  float x = 0, y = 0, z = 0;
  friend bool operator==(const NetVec3&, const NetVec3&) = default;
};

struct NetQuat {
  float x = 0, y = 0, z = 0, w = 1;
  friend bool operator==(const NetQuat&, const NetQuat&) = default;
};

// One sample of a networked object's motion. timeMs is the owner's clock when it was taken.
struct ObjectState {
  uint32_t viewId = 0;
  uint32_t seq = 0;
  uint32_t timeMs = 0;
  NetVec3 position;
  NetQuat rotation;
  NetVec3 velocity;
};

// What a room creator may ask for; unset values take the server's defaults.
struct RoomOptions {
  int maxPlayers = 0;     // 0: the server's default room size
  bool isVisible = true;  // listed in the lobby
  bool isOpen = true;     // others may join
  int playerTtlMs = -1;   // how long a leaver's inactive place is kept; -1: server default
};

// One row of the lobby's room list. `removedFromList` marks a room that closed, filled up or
// disappeared since the last update.
struct RoomInfo {
  std::string name;
  int playerCount = 0;
  int maxPlayers = 0;
  bool isOpen = true;
  bool removedFromList = false;
};

struct Player {
  int actorNumber = 0;
  std::string nickName;
  bool isInactive = false;
  bool isLocal = false;
  bool isMasterClient = false;
};

// A networked object as every client of the room knows it.
struct NetObject {
  uint32_t viewId = 0;
  int ownerActor = 0;
  std::string resourcePath;
  NetVec3 position;
  NetQuat rotation;
  uint8_t group = 0;
  std::vector<uint8_t> data;  // instantiation data given by the creator
};

// Why an operation failed, as the server reports it.
enum class ErrorCode : int16_t {
  None = 0,
  InvalidName = 1,
  RoomExists = 2,
  RoomNotFound = 3,
  RoomFull = 4,
  RoomClosed = 5,
  NotInLobby = 6,
  AlreadyInRoom = 7,
  NotInRoom = 8,
  NotMasterClient = 9,
  NotOwner = 10,
  InvalidRequest = 11,
  TooManyObjects = 12,
  NoInactivePlace = 13,
  InvalidTicket = 14,  // a redirected request's ticket is forged, expired, used or for another room
  Busy = 15,           // another request of this client is under way
};

// Operations an OpFailed answer can refer to.
enum class Operation : uint8_t {
  None = 0,
  SetNick,
  JoinLobby,
  CreateRoom,
  JoinRoom,
  LeaveRoom,
  LoadScene,
  Instantiate,
  Destroy,
  UpdateState,
};

}  // namespace engine::net
