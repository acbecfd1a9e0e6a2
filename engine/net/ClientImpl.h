#pragma once
// The client's inner state, shared by Client*.cpp only.
#include <chrono>
#include <unordered_map>

#include "engine/net/Client.h"
#include "engine/net/Messages.h"
#include "engine/net/backend/NetHost.h"

namespace engine::net {

struct OwnedState {
  ObjectState state;
  bool dirty = false;
};

// A create or join under way; kept so that it can be asked again at the server a redirect
// names.
struct RoomRequest {
  bool create = false;
  std::string name;
  RoomOptions options;
  bool rejoin = false;
};

struct Client::Impl {
  Impl(Client& c, ClientOptions o);

  Client& self;
  ClientOptions options;
  std::chrono::steady_clock::time_point epoch = std::chrono::steady_clock::now();
  std::unique_ptr<NetHost> host;
  PeerId server = 0;
  ConnectionSettings settings;
  std::string userId;  // given by the server; shown again on reconnect to take back a place
  std::string refusal;
  bool saidGoodbye = false;  // Disconnect was asked for
  std::vector<ClientListener*> listeners;
  std::vector<std::function<void()>> deferred;  // local failures, reported from Service
  std::map<std::string, RoomInfo> roomCache;
  std::map<uint32_t, NetObject> objects;
  std::unordered_map<uint32_t, OwnedState> owned;
  std::unordered_map<uint32_t, SnapshotBuffer> remote;
  uint32_t sceneSeq = 0;
  uint32_t stateSeq = 0;
  double lastSend = -1e9;
  ClientStats stats;
  std::optional<RoomRequest> request;
  std::vector<uint8_t> ticket;  // from the last redirect, for the request above
  int hops = 0;                 // redirects followed for it
  bool redirecting = false;     // connecting to the server a redirect named
  bool lobbyAfterHop = false;   // back into the lobby there if the request fails
  bool quietLobby = false;      // that lobby join is no news to the game

  bool Send(const msg::Message& m, Channel channel = Channel::Reliable);
  template <class F>
  void Notify(F&& call);
  void ResetRoom();
  void OnTransportEvent(HostEvent& e);
  void Handle(msg::Message& m);
  void SendStates();
  bool SendRequest();
  void FollowHop();
  void EndRequest(bool failed);

  // One handler per message from the server (ClientRoom.cpp for the room ones).
  void On(msg::Welcome& m);
  void On(msg::Refused& m);
  void On(msg::LobbyJoined& m);
  void On(msg::RoomList& m);
  void On(msg::RoomJoined& m);
  void On(msg::OpFailed& m);
  void On(msg::RoomLeft& m);
  void On(msg::PlayerEntered& m);
  void On(msg::PlayerLeft& m);
  void On(msg::MasterChanged& m);
  void On(msg::SceneLoad& m);
  void On(msg::ObjectCreated& m);
  void On(msg::ObjectDestroyed& m);
  void On(msg::StateBatch& m);
  void On(msg::Redirect& m);
  void On(msg::DirectoryStatus& m);
};

template <class F>
void Client::Impl::Notify(F&& call) {
  // A listener may add or remove listeners (a row destroying itself); only those still
  // registered when their turn comes are called.
  std::vector<ClientListener*> snapshot = listeners;
  for (ClientListener* l : snapshot) {
    if (std::find(listeners.begin(), listeners.end(), l) != listeners.end()) call(*l);
  }
}

}  // namespace engine::net
