#pragma once
// The game's side of the room service. Requests are sent at once; their outcomes arrive as
// ClientListener callbacks from Service(), which the game calls once per frame on its main
// thread. Nothing here blocks or starts a thread, but for one short bounded wait: while a join
// is being sent on to another server, Service waits a few milliseconds for that server.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/net/ClientListener.h"
#include "engine/net/ConnectionSettings.h"
#include "engine/net/SnapshotBuffer.h"

namespace engine::net {

struct ClientOptions {
  std::string localAddress;  // bind to this local address; empty: any
  double sendRateHz = 20;    // how often owned objects' states are sent
  InterpolationSettings interpolation;
  uint32_t timeoutMinMs = 3000;  // the server counts as gone after this much silence ...
  uint32_t timeoutMaxMs = 10000;
  std::function<double()> clock;  // seconds; empty: a steady clock
};

enum class ClientState { Disconnected, Connecting, Introducing, Connected, Joining, InRoom, Leaving };

// The room as this client knows it.
struct RoomView {
  std::string name;
  int maxPlayers = 0;
  int masterActor = 0;
  int localActor = 0;
  int sceneIndex = -1;
  std::vector<Player> players;  // active and inactive, by actor number

  // The active players, by actor number (the room's player list as shown to players).
  std::vector<Player> ActivePlayers() const;
  const Player* Find(int actor) const;
};

struct ClientStats {
  uint64_t statesSent = 0;
  uint64_t statesReceived = 0;
  uint64_t bytesSent = 0;
  uint64_t bytesReceived = 0;
  uint32_t roundTripMs = 0;
};

class Client {
 public:
  explicit Client(ClientOptions options = {});
  ~Client();
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;

  void AddCallbackTarget(ClientListener* listener);
  void RemoveCallbackTarget(ClientListener* listener);

  // Connection. False when a connection cannot even be started (bad address, busy).
  bool ConnectUsingSettings(const ConnectionSettings& settings);
  void Disconnect();
  // Drops the connection without a goodbye, as a crashed app does; the server notices only
  // when the connection times out. For tests and load tools.
  void Abandon();
  void Service();
  ClientState State() const { return state_; }
  bool IsConnected() const;
  const std::string& DisconnectReason() const { return disconnectReason_; }

  void SetNickName(const std::string& nick);
  const std::string& NickName() const { return nick_; }

  // Lobby.
  bool JoinLobby();
  bool LeaveLobby();
  bool InLobby() const { return inLobby_; }
  std::vector<RoomInfo> RoomList() const;

  // Rooms. options == nullptr: the server's defaults.
  bool CreateRoom(const std::string& name, const RoomOptions* options = nullptr);
  bool JoinRoom(const std::string& name);
  bool RejoinRoom(const std::string& name);
  bool LeaveRoom(bool becomeInactive);
  bool InRoom() const { return state_ == ClientState::InRoom; }
  const RoomView* CurrentRoom() const { return InRoom() ? &room_ : nullptr; }
  std::optional<Player> LocalPlayer() const;
  bool IsMasterClient() const;

  // Scenes: only the master client loads one for the room; every client then loads it, and a
  // late joiner loads the room's scene on joining, when automatic sync is on.
  void SetAutomaticallySyncScene(bool sync) { syncScene_ = sync; }
  bool AutomaticallySyncScene() const { return syncScene_; }
  void SetSceneLoader(std::function<void(int)> loader) { sceneLoader_ = std::move(loader); }
  bool LoadLevel(int buildIndex);

  // Networked objects.
  bool Instantiate(const std::string& resourcePath, const NetVec3& position, const NetQuat& rotation,
                   uint8_t group = 0, std::vector<uint8_t> data = {});
  bool Destroy(uint32_t viewId);
  const NetObject* FindObject(uint32_t viewId) const;
  std::vector<NetObject> Objects() const;
  size_t ObjectCount() const;
  bool IsMine(uint32_t viewId) const;
  bool SetInterestGroups(const std::vector<uint8_t>& groups);

  // States: the owner gives the latest state whenever it likes; it is sent at the fixed rate.
  bool UpdateState(uint32_t viewId, const NetVec3& position, const NetQuat& rotation,
                   const NetVec3& velocity);
  // Where a remote object is drawn now (interpolated); nothing for unknown objects.
  std::optional<Pose> RemotePose(uint32_t viewId) const;

  ClientStats Stats() const;
  double Now() const;

 private:
  struct Impl;
  friend struct Impl;
  std::unique_ptr<Impl> impl_;
  ClientState state_ = ClientState::Disconnected;
  std::string disconnectReason_;
  std::string nick_;
  bool inLobby_ = false;
  bool syncScene_ = false;
  std::function<void(int)> sceneLoader_;
  RoomView room_;
};

}  // namespace engine::net
