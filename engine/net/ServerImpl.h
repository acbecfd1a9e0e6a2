#pragma once
// The server's inner state and handlers, shared by Server*.cpp only.
#include <bitset>
#include <chrono>
#include <map>
#include <set>
#include <unordered_map>
#include <vector>

#include "engine/net/JoinTicket.h"
#include "engine/net/Messages.h"
#include "engine/net/RelaySchedule.h"
#include "engine/net/RoomDirectory.h"
#include "engine/net/Server.h"
#include "engine/net/backend/Codec.h"
#include "engine/net/backend/NetHost.h"

namespace engine::net {

using InterestGroups = std::bitset<256>;

struct RoomPlayer {
  int actor = 0;
  std::string nick;
  std::string userId;
  PeerId peer = 0;  // 0 while inactive
  bool active = true;
  double inactiveSince = 0;
  InterestGroups groups;
};

struct RoomObject {
  NetObject object;
};

struct Room {
  std::string name;
  int maxPlayers = 0;
  bool visible = true;
  bool open = true;
  int playerTtlMs = 0;
  int master = 0;
  int nextActor = 1;
  std::vector<RoomPlayer> players;         // by actor number
  std::map<uint32_t, RoomObject> objects;  // by view id, i.e. creation order
  uint32_t nextViewId = 1;
  int sceneIndex = -1;
  uint32_t sceneSeq = 0;
  // Who made the latest scene loads: the scenes after ownLoadsFrom up to sceneSeq were all
  // loaded by loader (see Room::MeantForThisScene).
  int loader = 0;
  uint32_t ownLoadsFrom = 0;
  std::vector<ObjectState> pendingStates;
  RelayTurn relayTurn;  // when the room relays its states (see RelaySchedule)

  RoomPlayer* Find(int actor);
  RoomPlayer* FindUser(const std::string& userId);
  int ActiveCount() const;
  bool Listed() const;  // shown in the lobby's room list
  RoomInfo Info() const;
  // A scene load by actor: the next scene of the room.
  void LoadScene(int actor, int buildIndex);
  // Whether an object actor asked for in the scene it knew as sceneSeq goes into this scene:
  // it does in the same scene, and after scenes that actor loaded itself. Each peer's requests
  // arrive in the order sent, so a request the loader sent after its own load, before that
  // load came back to it, is meant for the scene it loaded.
  bool MeantForThisScene(int actor, uint32_t knownSceneSeq) const;
};

struct Session {
  PeerId peer = 0;
  uint32_t address = 0;
  bool introduced = false;  // Hello accepted
  double connectedAt = 0;
  std::string nick;
  std::string userId;
  bool inLobby = false;
  std::string room;  // empty when in no room
  int actor = 0;
  RateBudget budget;
  uint64_t pendingCreate = 0;  // a create waiting for the directory's claim of its name
  // The room named by room, while in one: a room closes only once no player is left in it,
  // and the rooms' map keeps its rooms in place.
  Room* joined = nullptr;
};

// A create whose room name is being claimed in the shared directory.
struct PendingCreate {
  PeerId peer = 0;
  msg::CreateRoom request;
};

struct Server::Impl {
  explicit Impl(ServerOptions o);

  ServerOptions options;
  std::unique_ptr<NetHost> host;
  std::unordered_map<PeerId, Session> sessions;
  std::unordered_map<std::string, PeerId> sessionsByUser;
  std::map<std::string, Room> rooms;  // by name: the room list's order
  RelaySchedule relays;
  std::set<std::string> roomListChanges;
  double lastRoomList = 0;
  double lastHousekeeping = 0;
  ServerStats stats;
  HostEvent event;          // the transport's events are read into this
  double nextRelayDue = 0;  // the earliest time a room relays next
  std::chrono::steady_clock::time_point lastTickStart;
  bool backlog = false;         // the last tick left events queued
  bool relaysHeldBack = false;  // ... or rooms due to relay
  codec::Encoder encoder;       // every message sent is encoded here
  msg::Message incoming;        // every message received is read into this
  // One room's relay: its states with their objects' owners and groups, and one player's batch.
  struct RelaySource {
    const ObjectState* state;
    int owner;
    uint8_t group;
  };
  std::vector<RelaySource> relaySources;
  std::vector<const ObjectState*> relayBatch;
  std::vector<double> tickMs;     // ring of recent tick durations
  std::vector<double> tickCpuMs;  // ... and of the processor time they used
  size_t tickNext = 0;
  size_t tickCount = 0;
  std::chrono::steady_clock::time_point epoch = std::chrono::steady_clock::now();

  // The shared directory (ServerDirectory.cpp).
  std::unique_ptr<RoomDirectory> directory;
  std::string serverId;
  std::optional<TicketKey> ticketKey;
  std::optional<TicketGate> tickets;
  std::map<std::string, DirectoryRoom> remoteRooms;  // other servers' rooms, by name
  std::map<std::string, ServerEntry> remoteServers;  // by id
  bool directoryAvailable = true;
  std::set<std::string> remoteListChanges;  // names whose remote row changed since the last update
  std::set<std::string> pendingNames;       // names being claimed
  std::unordered_map<uint64_t, PendingCreate> pendingCreates;
  uint64_t nextRequest = 1;

  double Now() const;

  // Transport.
  void Send(const Session& s, const msg::Message& m);
  void SendTo(PeerId peer, const msg::Message& m, Channel channel = Channel::Reliable);
  void Broadcast(const Room& room, const msg::Message& m, int exceptActor = 0);
  void Drop(PeerId peer, const std::string& reason);
  void Fail(Session& s, Operation op, ErrorCode code, const std::string& message);

  // Session life.
  void OnConnected(const HostEvent& e);
  void OnDisconnected(PeerId peer, const char* why);
  void OnReceived(const HostEvent& e);
  void Dispatch(Session& s, msg::Message& m);
  void OnHello(Session& s, msg::Hello& m);
  std::string NewUserId();

  // Lobby and rooms (ServerRooms.cpp).
  void OnSetNick(Session& s, const msg::SetNick& m);
  void OnJoinLobby(Session& s);
  void OnCreateRoom(Session& s, const msg::CreateRoom& m);
  void OnJoinRoom(Session& s, const msg::JoinRoom& m);
  void OnLeaveRoom(Session& s, const msg::LeaveRoom& m);
  void OnLoadScene(Session& s, const msg::LoadScene& m);
  void EnterRoom(Session& s, Room& room, RoomPlayer& player, bool created);
  void LeaveRoom(Session& s, bool keepPlace, bool tellLeaver);
  void RemovePlayer(Room& room, int actor);
  void HandOverMaster(Room& room);
  void RemoveRoomIfEmpty(const std::string& name);
  void SendRoomListUpdates();
  void ExpireInactivePlayers();
  msg::RoomJoined Welcome(const Room& room, int localActor, bool created) const;
  Room* RoomOf(const Session& s);

  // Objects and states (ServerObjects.cpp).
  void OnInstantiate(Session& s, msg::Instantiate& m);
  void OnDestroy(Session& s, const msg::DestroyObject& m);
  void OnStates(Session& s, const msg::StateBatch& m);
  void OnSetInterest(Session& s, const msg::SetInterest& m);
  void DestroyObjectsOf(Room& room, int actor);
  void RelayStates(double now);
  size_t RelayRoom(Room& room);        // the batches sent
  size_t SendStateBatch(PeerId peer);  // 1 when a batch went, 0 when there was none

  // The shared directory (ServerDirectory.cpp).
  bool StartDirectory(std::string& error);
  void PollDirectory();
  void OnDirectoryEvent(DirectoryEvent& e);
  void ApplySnapshot(DirectoryEvent& e);
  void FinishCreate(uint64_t request, bool granted);
  void TellLobby(const msg::Message& m);
  // False (with the failure sent) when a redirected request's ticket does not hold.
  bool AdmitTicket(Session& s, const std::vector<uint8_t>& ticket, TicketKind kind, const std::string& room,
                   Operation op);
  void Redirect(Session& s, const std::string& toServer, const std::string& toHost, uint16_t toPort,
                TicketKind kind, const std::string& room);
  const ServerEntry* PlaceElsewhere() const;
  const DirectoryRoom* RemoteRoom(const std::string& name) const;
  void PublishRoomChanges();
  void CreateRoomNow(Session& s, const msg::CreateRoom& m);

  // Ticks.
  void RecordTick(double ms, double cpuMs);
  void Housekeeping();
};

std::string AddressText(uint32_t address);

}  // namespace engine::net
