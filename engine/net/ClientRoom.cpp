// The client's room: requests about rooms, scenes and objects, and what the server answers.
#include <algorithm>
#include <cmath>

#include "engine/net/ClientImpl.h"
#include "engine/net/Limits.h"
#include "engine/runtime/Log.h"

namespace engine::net {
namespace {

// Recomputes the flag for the whole list from masterActor, so it has to run again after either the
// list or masterActor changes. If no player has that number, nobody is marked.
void MarkMaster(RoomView& room) {
  for (Player& p : room.players) p.isMasterClient = p.actorNumber == room.masterActor;
}

}  // namespace

// False means that no request went out. A wrong state gives just that, while a bad name also
// brings OnCreateRoomFailed later, through the deferred queue.
bool Client::CreateRoom(const std::string& name, const RoomOptions* options) {
  if (state_ != ClientState::Connected) return false;
  if (!limits::IsValidName(name, limits::kMaxRoomNameBytes)) {
    // Queued instead of notified here, so the listener is not entered while its own CreateRoom
    // call is still running. The state stays Connected, and another name can be tried at once.
    impl_->deferred.push_back([this] {
      impl_->Notify([](ClientListener& l) {
        l.OnCreateRoomFailed(ErrorCode::InvalidName, "The room name is empty, too long or not text.");
      });
    });
    return false;
  }
  state_ = ClientState::Joining;
  // Stored before sending because SendRequest builds the message from it, and it has to outlive
  // this call: a redirect reads it again.
  impl_->request = RoomRequest{true, name, options ? *options : RoomOptions{}, false};
  return impl_->SendRequest();
}

bool Client::JoinRoom(const std::string& name) {
  if (state_ != ClientState::Connected || name.empty() || name.size() > limits::kMaxRoomNameBytes)
    return false;
  state_ = ClientState::Joining;
  impl_->request = RoomRequest{false, name, {}, false};
  return impl_->SendRequest();
}

bool Client::RejoinRoom(const std::string& name) {
  if (state_ != ClientState::Connected || name.empty() || name.size() > limits::kMaxRoomNameBytes)
    return false;
  state_ = ClientState::Joining;
  // The last field sets rejoin in the JoinRoom message. The options stay at their defaults, as
  // SendRequest reads them for a create alone.
  impl_->request = RoomRequest{false, name, {}, true};
  return impl_->SendRequest();
}

// The room view is kept while Leaving; it is reset when RoomLeft arrives.
bool Client::LeaveRoom(bool becomeInactive) {
  if (state_ != ClientState::InRoom) return false;
  state_ = ClientState::Leaving;
  return impl_->Send(msg::LeaveRoom{becomeInactive});
}

bool Client::LoadLevel(int buildIndex) {
  if (!IsMasterClient() || buildIndex < 0 || buildIndex > limits::kMaxBuildIndex) return false;
  return impl_->Send(msg::LoadScene{buildIndex});
}

bool Client::Instantiate(const std::string& resourcePath, const NetVec3& position, const NetQuat& rotation,
                         uint8_t group, std::vector<uint8_t> data) {
  if (!InRoom() || !limits::IsValidResourcePath(resourcePath) || data.size() > limits::kMaxInstantiationData)
    return false;
  // Nothing is added to objects here; the object shows up when ObjectCreated arrives. sceneSeq
  // tells which scene the request was made in, as a scene change may cross it on the way.
  return impl_->Send(
      msg::Instantiate{resourcePath, position, rotation, group, std::move(data), impl_->sceneSeq});
}

// Limited to the player's own objects. The local entries stay until ObjectDestroyed comes back.
bool Client::Destroy(uint32_t viewId) {
  if (!IsMine(viewId)) return false;
  return impl_->Send(msg::DestroyObject{viewId});
}

// The pointer refers to the entry inside objects, so don't keep it past message handling: a
// destroyed object or a scene load removes the entry.
const NetObject* Client::FindObject(uint32_t viewId) const {
  auto it = impl_->objects.find(viewId);
  return it == impl_->objects.end() ? nullptr : &it->second;
}

std::vector<NetObject> Client::Objects() const {
  std::vector<NetObject> out;
  for (const auto& [id, o] : impl_->objects) out.push_back(o);
  return out;
}

size_t Client::ObjectCount() const {
  return impl_->objects.size();
}

bool Client::IsMine(uint32_t viewId) const {
  const NetObject* o = FindObject(viewId);
  return o && InRoom() && o->ownerActor == room_.localActor;
}

bool Client::SetInterestGroups(const std::vector<uint8_t>& groups) {
  if (!InRoom() || groups.size() > limits::kMaxInterestGroups) return false;
  return impl_->Send(msg::SetInterest{groups});
}

bool Client::UpdateState(uint32_t viewId, const NetVec3& position, const NetQuat& rotation,
                         const NetVec3& velocity) {
  if (!IsMine(viewId)) return false;
  // The first update creates the entry and later ones overwrite it, so only the newest motion is
  // kept. Nothing is sent here; dirty marks the entry as having something new.
  OwnedState& o = impl_->owned[viewId];
  o.state.viewId = viewId;
  o.state.position = position;
  o.state.rotation = rotation;
  o.state.velocity = velocity;
  o.dirty = true;
  return true;
}

// Prefers a sample of the received motion at the current time. Without one, it falls back to the
// pose held in objects, with zero velocity.
std::optional<Pose> Client::RemotePose(uint32_t viewId) const {
  const NetObject* o = FindObject(viewId);
  if (!o) return std::nullopt;
  auto it = impl_->remote.find(viewId);
  if (it != impl_->remote.end()) {
    if (std::optional<Pose> p = it->second.Sample(Now())) return p;
  }
  return Pose{o->position, o->rotation, {}, false};
}

void Client::Impl::On(msg::RoomJoined& m) {
  // Must come before the filling below, which adds to objects without clearing it.
  ResetRoom();
  RoomView& room = self.room_;
  room.name = m.name;
  room.maxPlayers = m.maxPlayers;
  room.masterActor = m.master;
  room.localActor = m.localActor;
  room.sceneIndex = m.sceneIndex;
  room.players = m.players;
  for (Player& p : room.players) p.isLocal = p.actorNumber == m.localActor;
  MarkMaster(room);
  sceneSeq = m.sceneSeq;
  for (NetObject& o : m.objects) objects[o.viewId] = o;
  EndRequest(false);
  // Set before any listener runs, so a callback can already use calls that need InRoom, such as
  // LeaveRoom.
  self.state_ = ClientState::InRoom;
  self.inLobby_ = false;
  log::Info("Joined room '{}' as player {}", room.name, room.localActor);
  if (m.created) Notify([](ClientListener& l) { l.OnCreatedRoom(); });
  Notify([](ClientListener& l) { l.OnJoinedRoom(); });
  if (room.sceneIndex >= 0 && self.syncScene_) {
    if (self.sceneLoader_) self.sceneLoader_(room.sceneIndex);
    Notify([&](ClientListener& l) { l.OnRoomSceneLoad(self.room_.sceneIndex); });
  }
  // Walks the message's own list, not the objects map, so a callback that leads to changes in the
  // map cannot disturb the loop.
  for (const NetObject& o : m.objects) Notify([&](ClientListener& l) { l.OnNetworkObjectCreated(o); });
}

// A create or join failure counts as the answer to the pending request only while Joining; at
// other times it is reported as a general operation failure. EndRequest runs before the listener,
// so a callback may start a new request without having it wiped afterwards.
void Client::Impl::On(msg::OpFailed& m) {
  bool joining = self.state_ == ClientState::Joining;
  if ((m.op == Operation::CreateRoom || m.op == Operation::JoinRoom) && joining) EndRequest(true);
  if (m.op == Operation::CreateRoom && joining) {
    self.state_ = ClientState::Connected;
    Notify([&](ClientListener& l) { l.OnCreateRoomFailed(m.code, m.message); });
  } else if (m.op == Operation::JoinRoom && joining) {
    self.state_ = ClientState::Connected;
    Notify([&](ClientListener& l) { l.OnJoinRoomFailed(m.code, m.message); });
  } else {
    if (m.op == Operation::LeaveRoom && self.state_ == ClientState::Leaving)
      self.state_ = ClientState::Connected;
    Notify([&](ClientListener& l) { l.OnOperationFailed(m.op, m.code, m.message); });
  }
}

void Client::Impl::On(msg::RoomLeft&) {
  ResetRoom();
  self.state_ = ClientState::Connected;
  Notify([](ClientListener& l) { l.OnLeftRoom(); });
  Notify([](ClientListener& l) { l.OnConnectedToMaster(); });
}

void Client::Impl::On(msg::PlayerEntered& m) {
  if (!self.InRoom()) return;
  RoomView& room = self.room_;
  Player p = m.player;
  p.isLocal = false;
  auto it = std::find_if(room.players.begin(), room.players.end(),
                         [&](const Player& q) { return q.actorNumber == p.actorNumber; });
  if (it != room.players.end()) {
    *it = p;  // a rejoin takes its place back
  } else {
    // Keeps the list ascending by actor number, which upper_bound relies on: with 1, 3 and 4
    // present, player 2 goes in before 3.
    room.players.insert(
        std::upper_bound(room.players.begin(), room.players.end(), p,
                         [](const Player& a, const Player& b) { return a.actorNumber < b.actorNumber; }),
        p);
  }
  MarkMaster(room);
  // Copied after MarkMaster so the master flag is right, and so the listener's player survives
  // changes to the list.
  Player shown = *room.Find(p.actorNumber);
  Notify([&](ClientListener& l) { l.OnPlayerEnteredRoom(shown); });
}

// An inactive leaver keeps the place in the list, otherwise it is erased. If player 2 goes
// inactive and the place later expires, the first message notifies and the second erases silently.
void Client::Impl::On(msg::PlayerLeft& m) {
  if (!self.InRoom()) return;
  RoomView& room = self.room_;
  auto it = std::find_if(room.players.begin(), room.players.end(),
                         [&](const Player& q) { return q.actorNumber == m.actor; });
  if (it == room.players.end()) return;
  bool wasActive = !it->isInactive;
  // Taken before the erase below, which invalidates the iterator.
  Player left = *it;
  left.isInactive = m.inactive;
  if (m.inactive) {
    it->isInactive = true;
  } else {
    room.players.erase(it);
  }
  // A place that only expires was reported when its player went inactive.
  if (wasActive) Notify([&](ClientListener& l) { l.OnPlayerLeftRoom(left); });
}

void Client::Impl::On(msg::MasterChanged& m) {
  if (!self.InRoom()) return;
  // Kept even when the player is not in the list; MarkMaster then applies it once that player
  // enters, but no switch is notified.
  self.room_.masterActor = m.actor;
  MarkMaster(self.room_);
  const Player* p = self.room_.Find(m.actor);
  if (!p) return;
  Player master = *p;
  Notify([&](ClientListener& l) { l.OnMasterClientSwitched(master); });
}

void Client::Impl::On(msg::SceneLoad& m) {
  if (!self.InRoom()) return;
  // The objects of the scene being left go with it, on the server as here.
  objects.clear();
  owned.clear();
  remote.clear();
  sceneSeq = m.sceneSeq;
  self.room_.sceneIndex = m.buildIndex;
  // With syncScene_ off the loader is skipped but the listener is still told, unlike on joining,
  // where both depend on it.
  if (self.syncScene_ && self.sceneLoader_) self.sceneLoader_(m.buildIndex);
  Notify([&](ClientListener& l) { l.OnRoomSceneLoad(m.buildIndex); });
}

void Client::Impl::On(msg::ObjectCreated& m) {
  if (!self.InRoom()) return;
  // The path comes from the network and names something for the game to load, so a malformed one
  // is dropped before it reaches objects or a listener.
  if (!limits::IsValidResourcePath(m.object.resourcePath)) {
    log::Warning("Ignored a networked object with the resource path '{}'", m.object.resourcePath);
    return;
  }
  // Moves the object into the map, replacing any entry with the same view id, then copies it back
  // out for the listener. m.object is moved from after this.
  NetObject object = objects[m.object.viewId] = std::move(m.object);
  Notify([&](ClientListener& l) { l.OnNetworkObjectCreated(object); });
}

void Client::Impl::On(msg::ObjectDestroyed& m) {
  // An unknown id, such as one already cleared by a scene load, ends here without a notification.
  if (objects.erase(m.viewId) == 0) return;
  owned.erase(m.viewId);
  remote.erase(m.viewId);
  uint32_t id = m.viewId;
  Notify([&](ClientListener& l) { l.OnNetworkObjectDestroyed(id); });
}

}  // namespace engine::net
