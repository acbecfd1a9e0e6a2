// The lobby, rooms, players and the master client.
#include <algorithm>

#include "engine/net/Limits.h"
#include "engine/net/ServerImpl.h"
#include "engine/net/backend/Codec.h"
#include "engine/runtime/Log.h"

namespace engine::net {

// The pointer goes into the players vector, so adding or removing a player can invalidate it.
// Actor numbers start at 1, so looking for 0 gives null.
RoomPlayer* Room::Find(int actor) {
  auto it =
      std::find_if(players.begin(), players.end(), [&](const RoomPlayer& p) { return p.actor == actor; });
  return it == players.end() ? nullptr : &*it;
}

// Inactive players are found too, which is how OnJoinRoom recognises a place kept for a returning
// user.
RoomPlayer* Room::FindUser(const std::string& userId) {
  auto it =
      std::find_if(players.begin(), players.end(), [&](const RoomPlayer& p) { return p.userId == userId; });
  return it == players.end() ? nullptr : &*it;
}

int Room::ActiveCount() const {
  return static_cast<int>(
      std::count_if(players.begin(), players.end(), [](const RoomPlayer& p) { return p.active; }));
}

// A room leaves the list when it is hidden, closed or full, the way players expect a lobby to.
bool Room::Listed() const {
  // Kept places count as taken here, though ActiveCount leaves them out: a room for 4 with 3
  // active players and 1 kept place is full, yet its Info shows 3.
  return visible && open && static_cast<int>(players.size()) < maxPlayers;
}

RoomInfo Room::Info() const {
  return RoomInfo{name, ActiveCount(), maxPlayers, open, !Listed()};
}

void Room::LoadScene(int actor, int buildIndex) {
  // Networked objects belong to the scene they were made in; a new scene starts without them.
  objects.clear();
  pendingStates.clear();
  // Must run before loader and sceneSeq change. If actor 1 loaded scene 5 and actor 2 then loads
  // twice, the first load sets ownLoadsFrom to 5 and sceneSeq to 6, and the second only raises
  // sceneSeq to 7.
  if (loader != actor) ownLoadsFrom = sceneSeq;
  loader = actor;
  sceneIndex = buildIndex;
  ++sceneSeq;
}

bool Room::MeantForThisScene(int actor, uint32_t knownSceneSeq) const {
  if (knownSceneSeq == sceneSeq) return true;
  // Continuing with ownLoadsFrom 5 and sceneSeq 7: actor 2 may still name scene 5 or 6, but not 4,
  // while any other actor must name 7.
  return actor == loader && knownSceneSeq >= ownLoadsFrom && knownSceneSeq < sceneSeq;
}

// Null outside a room. EnterRoom sets joined together with room and actor, and LeaveRoom clears
// the three together, so they must keep changing as one.
Room* Server::Impl::RoomOf(const Session& s) {
  return s.joined;
}

// Changes the session only. The room's player holds a copy taken in EnterRoom, so a new nick shows
// there on the next entry.
void Server::Impl::OnSetNick(Session& s, const msg::SetNick& m) {
  if (!limits::IsValidName(m.nick, limits::kMaxNickBytes)) {
    Fail(s, Operation::SetNick, ErrorCode::InvalidName, "The nick name is empty, too long or not text.");
    return;
  }
  s.nick = m.nick;
}

void Server::Impl::OnJoinLobby(Session& s) {
  if (!s.room.empty()) {
    Fail(s, Operation::JoinLobby, ErrorCode::AlreadyInRoom, "Leave the room first.");
    return;
  }
  // From here on SendRoomListUpdates includes this session, so the full list below is followed by
  // changes alone.
  s.inLobby = true;
  Send(s, msg::LobbyJoined{});
  msg::RoomList list;
  for (const auto& [name, room] : rooms) {
    if (room.Listed()) list.rooms.push_back(room.Info());
  }
  for (const auto& [name, remote] : remoteRooms) {
    // A local room hides a remote one of the same name even when the local room is itself
    // unlisted.
    if (!remote.info.removedFromList && !rooms.count(name)) list.rooms.push_back(remote.info);
  }
  // Local and remote rooms were appended as two separate runs; sorting gives the client one order
  // by name.
  std::sort(list.rooms.begin(), list.rooms.end(),
            [](const RoomInfo& a, const RoomInfo& b) { return a.name < b.name; });
  Send(s, list);
  if (!directoryAvailable)
    Send(s, msg::DirectoryStatus{false, "Rooms on other servers are unavailable at the moment."});
}

void Server::Impl::OnCreateRoom(Session& s, const msg::CreateRoom& m) {
  auto fail = [&](ErrorCode code, const char* text) { Fail(s, Operation::CreateRoom, code, text); };
  if (!s.room.empty()) return fail(ErrorCode::AlreadyInRoom, "Leave the room first.");
  if (s.pendingCreate) return fail(ErrorCode::Busy, "A room is being created for you already.");
  if (!limits::IsValidName(m.name, limits::kMaxRoomNameBytes))
    return fail(ErrorCode::InvalidName, "The room name is empty, too long or not text.");
  bool redirected = !m.ticket.empty();
  if (redirected && !AdmitTicket(s, m.ticket, TicketKind::Create, m.name, Operation::CreateRoom)) return;
  // A redirected create skips both the remote name check and the placement below, so it is settled
  // on this server instead of being sent on.
  if (rooms.count(m.name) || pendingNames.count(m.name) || (!redirected && RemoteRoom(m.name)))
    return fail(ErrorCode::RoomExists, "A room with this name exists.");
  if (!redirected) {
    if (const ServerEntry* elsewhere = PlaceElsewhere())
      return Redirect(s, elsewhere->id, elsewhere->host, elsewhere->port, TicketKind::Create, m.name);
  }
  if (rooms.size() >= options.maxRooms)
    return fail(ErrorCode::InvalidRequest, "The server holds no more rooms.");
  // The name must be free on every server of the directory, not only here.
  uint64_t request = nextRequest++;
  // Three outcomes: true creates the room now, false means the name is taken, and no value means
  // the answer comes later under this request number.
  std::optional<bool> claimed = directory->Claim(m.name, request);
  if (!claimed) {
    // The request is copied because the incoming message is reused before the answer arrives.
    // Until then pendingNames blocks other creates of this name, and pendingCreate blocks this
    // session from creating or joining.
    pendingCreates[request] = PendingCreate{s.peer, m};
    pendingNames.insert(m.name);
    s.pendingCreate = request;
    return;
  }
  if (!*claimed) return fail(ErrorCode::RoomExists, "A room with this name exists.");
  CreateRoomNow(s, m);
}

// The name must be free by now: emplace would leave an existing room in place and return that one.
void Server::Impl::CreateRoomNow(Session& s, const msg::CreateRoom& m) {
  const RoomOptions& o = m.options;
  Room room;
  room.name = m.name;
  // Zero or less picks the default size, and larger wishes are capped: 50 with a maximum of 20
  // gives 20.
  room.maxPlayers = o.maxPlayers <= 0 ? options.defaultRoomSize : std::min(o.maxPlayers, options.maxRoomSize);
  room.visible = o.isVisible;
  room.open = o.isOpen;
  // Unlike the size, zero is a real choice here: it keeps no places for leavers. Only a negative
  // value picks the default.
  room.playerTtlMs =
      o.playerTtlMs < 0 ? options.defaultPlayerTtlMs : std::min(o.playerTtlMs, options.maxPlayerTtlMs);
  room.relayTurn = relays.Take(Now());
  Room& placed = rooms.emplace(m.name, std::move(room)).first->second;
  log::Info("Room '{}' created by '{}'", m.name, s.nick);
  RoomPlayer& player = placed.players.emplace_back();
  player.actor = placed.nextActor++;
  // Set before EnterRoom, whose welcome message already names the master.
  placed.master = player.actor;
  EnterRoom(s, placed, player, true);
}

// The kept place is looked for before the open and full checks, so a returning player gets in even
// if the room has closed or filled up; the place was counted all along.
void Server::Impl::OnJoinRoom(Session& s, const msg::JoinRoom& m) {
  auto fail = [&](ErrorCode code, const char* text) { Fail(s, Operation::JoinRoom, code, text); };
  if (!s.room.empty()) return fail(ErrorCode::AlreadyInRoom, "Leave the room first.");
  if (s.pendingCreate) return fail(ErrorCode::Busy, "A room is being created for you already.");
  bool redirected = !m.ticket.empty();
  if (redirected && !AdmitTicket(s, m.ticket, TicketKind::Join, m.name, Operation::JoinRoom)) return;
  auto it = rooms.find(m.name);
  if (it == rooms.end()) {
    // Held by another server: the client goes there with a ticket. A redirected request is
    // never sent on again, so a client cannot be bounced between servers.
    if (const DirectoryRoom* remote = RemoteRoom(m.name); remote && !redirected)
      return Redirect(s, remote->serverId, remote->host, remote->port, TicketKind::Join, m.name);
    return fail(ErrorCode::RoomNotFound, "There is no room of this name.");
  }
  Room& room = it->second;
  // A place kept for this user is taken back whether or not the client asked for a rejoin.
  if (RoomPlayer* kept = room.FindUser(s.userId); kept && !kept->active) {
    kept->active = true;
    RoomPlayer* master = room.Find(room.master);
    // Happens when everyone had gone inactive. No MasterChanged is needed: nobody else is active
    // to hear it, and the welcome carries the new master.
    if (!master || !master->active) room.master = kept->actor;
    log::Info("Player '{}' rejoined room '{}'", s.nick, room.name);
    EnterRoom(s, room, *kept, false);
    return;
  }
  if (m.rejoin) return fail(ErrorCode::NoInactivePlace, "No place is kept for you in this room.");
  if (!room.open) return fail(ErrorCode::RoomClosed, "The room is closed.");
  if (static_cast<int>(room.players.size()) >= room.maxPlayers)
    return fail(ErrorCode::RoomFull, "The room is full.");
  RoomPlayer& player = room.players.emplace_back();
  player.actor = room.nextActor++;
  if (room.master == 0) room.master = player.actor;
  EnterRoom(s, room, player, false);
}

// Expects the player to be in room.players and the master to be settled. Interest starts again at
// group 0 alone, even for a player who returns to a kept place.
void Server::Impl::EnterRoom(Session& s, Room& room, RoomPlayer& player, bool created) {
  player.nick = s.nick;
  player.userId = s.userId;
  player.peer = s.peer;
  player.active = true;
  player.groups.reset();
  player.groups.set(0);
  s.room = room.name;
  s.joined = &room;
  s.actor = player.actor;
  s.inLobby = false;  // the lobby is for those outside rooms
  roomListChanges.insert(room.name);
  if (!created) log::Info("Player '{}' joined room '{}' ({} players)", s.nick, room.name, room.ActiveCount());
  // The newcomer finds itself in the welcome's player list, so the broadcast after it leaves the
  // newcomer out.
  Send(s, Welcome(room, player.actor, created));
  Broadcast(room, msg::PlayerEntered{Player{player.actor, player.nick, false, false, false}}, player.actor);
}

// A full snapshot for the entrant: inactive players are included, and objects carry the latest
// pose accepted by OnStates, not the one they were created with.
msg::RoomJoined Server::Impl::Welcome(const Room& room, int localActor, bool created) const {
  msg::RoomJoined out;
  out.name = room.name;
  out.localActor = localActor;
  out.master = room.master;
  out.maxPlayers = room.maxPlayers;
  for (const RoomPlayer& p : room.players)
    out.players.push_back(Player{p.actor, p.nick, !p.active, false, false});
  out.sceneIndex = room.sceneIndex;
  out.sceneSeq = room.sceneSeq;
  for (const auto& [id, o] : room.objects) out.objects.push_back(o.object);
  out.created = created;
  return out;
}

void Server::Impl::OnLeaveRoom(Session& s, const msg::LeaveRoom& m) {
  if (s.room.empty()) {
    Fail(s, Operation::LeaveRoom, ErrorCode::NotInRoom, "Not in a room.");
    return;
  }
  LeaveRoom(s, m.becomeInactive, true);
}

void Server::Impl::LeaveRoom(Session& s, bool keepPlace, bool tellLeaver) {
  Room* room = RoomOf(s);
  // Copied before the session is cleared, and kept apart from the room because RemoveRoomIfEmpty
  // may destroy it.
  std::string name = s.room;
  int actor = s.actor;
  s.room.clear();
  s.joined = nullptr;
  s.actor = 0;
  if (tellLeaver) Send(s, msg::RoomLeft{});
  if (!room) return;
  RoomPlayer* player = room->Find(actor);
  if (!player) return;
  // The client's wish to keep its place counts only in a room with a positive TTL. The player's
  // objects then stay too, until the place expires.
  bool inactive = keepPlace && room->playerTtlMs > 0;
  log::Info("Player '{}' left room '{}'{}", s.nick, name, inactive ? " (place kept)" : "");
  if (inactive) {
    player->active = false;
    player->peer = 0;
    player->inactiveSince = Now();
    Broadcast(*room, msg::PlayerLeft{actor, true});
  } else {
    RemovePlayer(*room, actor);
  }
  // Runs once the leaver is inactive or removed, so it cannot be chosen again.
  if (room->master == actor) HandOverMaster(*room);
  roomListChanges.insert(name);
  RemoveRoomIfEmpty(name);
}

// Others hear of the destroyed objects before they hear that their owner left. Handing over the
// master and closing an empty room are left to the caller.
void Server::Impl::RemovePlayer(Room& room, int actor) {
  DestroyObjectsOf(room, actor);
  std::erase_if(room.players, [&](const RoomPlayer& p) { return p.actor == actor; });
  Broadcast(room, msg::PlayerLeft{actor, false});
}

void Server::Impl::HandOverMaster(Room& room) {
  auto next =
      std::find_if(room.players.begin(), room.players.end(), [](const RoomPlayer& p) { return p.active; });
  // Players are in actor order, so the longest-standing active number wins. With nobody active the
  // master is 0 until OnJoinRoom names one.
  room.master = next == room.players.end() ? 0 : next->actor;
  if (room.master == 0) return;
  log::Info("Room '{}': '{}' is the master client now", room.name, next->nick);
  Broadcast(room, msg::MasterChanged{room.master});
}

// Inactive players keep a room alive. The name is still used after the erase, so it must not be a
// reference into the room itself.
void Server::Impl::RemoveRoomIfEmpty(const std::string& name) {
  auto it = rooms.find(name);
  if (it == rooms.end() || !it->second.players.empty()) return;
  relays.Release(it->second.relayTurn);
  rooms.erase(it);
  roomListChanges.insert(name);
  log::Info("Room '{}' closed", name);
}

void Server::Impl::ExpireInactivePlayers() {
  double now = Now();
  std::vector<std::string> touched;
  for (auto& [name, room] : rooms) {
    // Actors are collected first because RemovePlayer erases from the vector being walked; room
    // names are collected for the same reason, as closing a room erases from the map.
    std::vector<int> expired;
    for (const RoomPlayer& p : room.players) {
      // Times are in seconds, the TTL in milliseconds: inactive since 10.0 with a TTL of 5000, a
      // place expires at 15.0 exactly.
      if (!p.active && (now - p.inactiveSince) * 1000.0 >= room.playerTtlMs) expired.push_back(p.actor);
    }
    for (int actor : expired) RemovePlayer(room, actor);
    if (!expired.empty()) touched.push_back(name);
  }
  for (const std::string& name : touched) {
    roomListChanges.insert(name);
    RemoveRoomIfEmpty(name);
  }
}

void Server::Impl::SendRoomListUpdates() {
  if (roomListChanges.empty() && remoteListChanges.empty()) return;
  PublishRoomChanges();
  std::set<std::string> changed = std::move(roomListChanges);
  // merge leaves names already present behind in the source, so remoteListChanges still needs the
  // clear below.
  changed.merge(remoteListChanges);
  roomListChanges.clear();
  remoteListChanges.clear();
  msg::RoomList update;
  for (const std::string& name : changed) {
    // This server's room of a name comes before another server's.
    auto it = rooms.find(name);
    const DirectoryRoom* remote = RemoteRoom(name);
    // A name held nowhere any more gets a row marked as removed, which tells lobby clients to drop
    // it.
    update.rooms.push_back(it != rooms.end() ? it->second.Info()
                           : remote          ? remote->info
                                             : RoomInfo{name, 0, 0, false, true});
  }
  // Encoded once, since each lobby session gets the same bytes.
  std::vector<uint8_t> bytes = codec::Encode(update);
  for (const auto& [peer, s] : sessions) {
    if (s.inLobby) host->Send(peer, Channel::Reliable, bytes);
  }
}

void Server::Impl::OnLoadScene(Session& s, const msg::LoadScene& m) {
  Room* room = RoomOf(s);
  if (!room) return Fail(s, Operation::LoadScene, ErrorCode::NotInRoom, "Not in a room.");
  if (room->master != s.actor)
    return Fail(s, Operation::LoadScene, ErrorCode::NotMasterClient, "Only the master client loads scenes.");
  if (m.buildIndex < 0 || m.buildIndex > limits::kMaxBuildIndex)
    return Fail(s, Operation::LoadScene, ErrorCode::InvalidRequest, "No such scene.");
  room->LoadScene(s.actor, m.buildIndex);
  log::Info("Room '{}' loads scene {}", room->name, m.buildIndex);
  // The loader is told as well, and sceneSeq is the number already raised by LoadScene.
  Broadcast(*room, msg::SceneLoad{m.buildIndex, room->sceneSeq});
}

}  // namespace engine::net
