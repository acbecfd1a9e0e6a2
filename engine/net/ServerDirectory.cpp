// Several servers behind one lobby: the shared room directory, redirects with join tickets,
// and other servers' rooms in this server's room list.
#include <algorithm>

#include "engine/net/ServerImpl.h"
#include "engine/net/backend/Codec.h"
#include "engine/runtime/Log.h"

namespace engine::net {
namespace {

constexpr const char* kDirectoryDown = "Rooms on other servers are unavailable at the moment.";
constexpr const char* kDirectoryUp = "Rooms on other servers are listed.";

// A server without capacity counts as full, which also avoids dividing by zero. 3600 players of
// 4000 give 0.9.
double Load(int players, int capacity) {
  return capacity > 0 ? static_cast<double>(players) / capacity : 1.0;
}

// Callers pair the rows by name first. A changed host or port does not count as a difference, but
// ApplySnapshot still stores the new address, since it replaces the whole map.
bool SameRow(const DirectoryRoom& a, const DirectoryRoom& b) {
  return a.serverId == b.serverId && a.info.playerCount == b.info.playerCount &&
         a.info.maxPlayers == b.info.maxPlayers && a.info.isOpen == b.info.isOpen &&
         a.info.removedFromList == b.info.removedFromList;
}

// The wildcard address is one to listen on, not one to connect to, so loopback stands in for it.
std::string PublicHost(const ServerOptions& o) {
  if (!o.publicHost.empty()) return o.publicHost;
  if (o.bindAddress.empty() || o.bindAddress == "0.0.0.0") return "127.0.0.1";
  return o.bindAddress;
}

}  // namespace

bool Server::Impl::StartDirectory(std::string& error) {
  // A fresh id for each start, half of a 32-digit user id. It must be set before the ticket
  // checker and the directory entry below, which both take it.
  serverId = NewUserId().substr(0, 16);
  if (!options.ticketSecret.empty()) {
    ticketKey = TicketKey::FromSecret(options.ticketSecret);
    if (!ticketKey) {
      error = "the join ticket key is too short (at least 16 bytes)";
      return false;
    }
    tickets.emplace(*ticketKey, serverId);
  }
  // Redirect dereferences ticketKey without a check, so a shared directory may not start without
  // one.
  if (!options.directory.url.empty() && !ticketKey) {
    error = "a shared room directory needs the servers' join ticket key";
    return false;
  }
  directory = OpenRoomDirectory(options.directory, error);
  if (!directory) return false;
  if (directory->Shared() && options.publicHost.empty() && PublicHost(options) == "127.0.0.1" &&
      options.bindAddress != "127.0.0.1")
    log::Warning(
        "Other servers will send players to 127.0.0.1 for this server's rooms; give its public address");
  // Until the shared directory answers, other servers' rooms are unknown.
  directoryAvailable = !directory->Shared();
  // The port comes from the open host, not the options, where 0 asks for an ephemeral one; Start
  // therefore creates the host first.
  ServerEntry self{serverId, PublicHost(options), host->Port(), 0, options.maxPlayers};
  return directory->Start(self, error);
}

void Server::Impl::PollDirectory() {
  if (!directory) return;
  std::vector<DirectoryEvent> events = directory->Poll();
  for (DirectoryEvent& e : events) OnDirectoryEvent(e);
}

void Server::Impl::OnDirectoryEvent(DirectoryEvent& e) {
  using Kind = DirectoryEvent::Kind;
  switch (e.kind) {
    case Kind::ClaimAnswered:
      FinishCreate(e.request, e.granted);
      return;
    case Kind::RoomChanged:
      // One entry per name: a later report from another server replaces the earlier one.
      remoteRooms[e.room.info.name] = e.room;
      remoteListChanges.insert(e.room.info.name);
      return;
    case Kind::RoomRemoved: {
      auto it = remoteRooms.find(e.room.info.name);
      // If a name has moved from server A to B and B's change came first, A's late removal must
      // not take B's room off the list.
      if (it != remoteRooms.end() && it->second.serverId == e.room.serverId) {
        remoteRooms.erase(it);
        remoteListChanges.insert(e.room.info.name);
      }
      return;
    }
    case Kind::Snapshot:
      ApplySnapshot(e);
      return;
    case Kind::Available:
      // Only a change of state is told. A shared directory starts as unavailable, so its first
      // answer is announced too.
      if (!directoryAvailable) TellLobby(msg::DirectoryStatus{true, kDirectoryUp});
      directoryAvailable = true;
      return;
    case Kind::Unavailable:
      if (!directoryAvailable) return;
      directoryAvailable = false;
      // The names are noted before the map is cleared; afterwards nothing would say which rows
      // have to go.
      for (const auto& [name, room] : remoteRooms) remoteListChanges.insert(name);
      remoteRooms.clear();
      remoteServers.clear();
      TellLobby(msg::DirectoryStatus{false, kDirectoryDown});
      return;
  }
}

// The whole directory as read now: rooms of servers that are gone drop out of the list.
void Server::Impl::ApplySnapshot(DirectoryEvent& e) {
  std::map<std::string, DirectoryRoom> fresh;
  // The name is copied as the key before the assignment moves the rest. Of two rooms with one
  // name, the later stays.
  for (DirectoryRoom& r : e.rooms) fresh[r.info.name] = std::move(r);
  // Old against fresh finds rooms gone or changed, and the second loop finds new ones. With a and
  // b before and b and c now, a and c are marked, and b only if its row differs. Both loops need
  // the old map, so it is replaced after them.
  for (const auto& [name, old] : remoteRooms) {
    auto it = fresh.find(name);
    if (it == fresh.end() || !SameRow(old, it->second)) remoteListChanges.insert(name);
  }
  for (const auto& [name, room] : fresh) {
    if (!remoteRooms.count(name)) remoteListChanges.insert(name);
  }
  remoteRooms = std::move(fresh);
  remoteServers.clear();
  for (ServerEntry& s : e.servers) remoteServers[s.id] = std::move(s);
}

void Server::Impl::TellLobby(const msg::Message& m) {
  std::vector<uint8_t> bytes = codec::Encode(m);
  for (const auto& [peer, s] : sessions) {
    if (s.inLobby) host->Send(peer, Channel::Reliable, bytes);
  }
}

// The pointer leads into remoteRooms and holds only until a directory event erases or replaces the
// entry, so use it at once and don't keep it.
const DirectoryRoom* Server::Impl::RemoteRoom(const std::string& name) const {
  auto it = remoteRooms.find(name);
  return it == remoteRooms.end() ? nullptr : &it->second;
}

// The least loaded other server, when this one is loaded past the option's share and that one
// is less loaded; nothing otherwise.
const ServerEntry* Server::Impl::PlaceElsewhere() const {
  // Also nothing while the directory is out of reach, when remoteServers has been emptied. The
  // loads compared are those of the last snapshot.
  if (!directory || !directory->Shared() || !directoryAvailable) return nullptr;
  double mine = Load(static_cast<int>(sessionsByUser.size()), options.maxPlayers);
  if (mine < options.createElsewhereAtLoad) return nullptr;
  const ServerEntry* best = nullptr;
  for (const auto& [id, s] : remoteServers) {
    if (s.players >= s.capacity) continue;
    if (!best || Load(s.players, s.capacity) < Load(best->players, best->capacity)) best = &s;
  }
  // Strictly less loaded, so equally full servers do not pass a creator on to each other. At 3700
  // of 4000 (0.925), a server at 0.5 is chosen, while one at 0.95 leaves the room here.
  return best && Load(best->players, best->capacity) < mine ? best : nullptr;
}

// On false the client has already been sent its failure, so the caller just returns. Without a
// ticket key there is no checker, and every ticket is refused.
bool Server::Impl::AdmitTicket(Session& s, const std::vector<uint8_t>& ticket, TicketKind kind,
                               const std::string& room, Operation op) {
  TicketCheck check = tickets ? tickets->Admit(ticket, kind, room, WallClockMs()) : TicketCheck::BadSignature;
  if (check == TicketCheck::Valid) return true;
  ++stats.refusedTickets;
  log::Warning("Refused a join ticket of '{}' for room '{}': {}", s.nick, room, TicketCheckText(check));
  Fail(s, op, ErrorCode::InvalidTicket, "The join ticket is not valid; try joining again from the lobby.");
  return false;
}

void Server::Impl::Redirect(Session& s, const std::string& toServer, const std::string& toHost,
                            uint16_t toPort, TicketKind kind, const std::string& room) {
  ++stats.redirects;
  auto ttlMs = static_cast<uint64_t>(options.ticketSeconds * 1000);
  // The ticket is bound to the kind, the room and the target server, and runs from this server's
  // wall clock: 10 seconds become 10000 ms.
  std::vector<uint8_t> ticket = ticketKey->Issue(kind, room, toServer, WallClockMs(), ttlMs);
  log::Info("Sent '{}' to {}:{} for room '{}'", s.nick, toHost, toPort, room);
  Send(s, msg::Redirect{toHost, toPort, std::move(ticket)});
}

void Server::Impl::FinishCreate(uint64_t request, bool granted) {
  auto it = pendingCreates.find(request);
  if (it == pendingCreates.end()) return;
  // Moved out before the erase, because name below refers into it and is used to the end.
  PendingCreate pending = std::move(it->second);
  pendingCreates.erase(it);
  const std::string& name = pending.request.name;
  pendingNames.erase(name);
  auto session = sessions.find(pending.peer);
  // The creator may have disconnected or no longer be waiting for this request; then nobody is to
  // be answered.
  bool waiting = session != sessions.end() && session->second.pendingCreate == request;
  if (waiting) session->second.pendingCreate = 0;
  // The name was won but cannot be used for this request. It is given back only if no room here
  // bears it, since withdrawing it otherwise would free a live room's name.
  if (granted && (!waiting || rooms.count(name))) {
    if (!rooms.count(name)) directory->Withdraw(name);  // the creator went meanwhile
    if (waiting)
      Fail(session->second, Operation::CreateRoom, ErrorCode::RoomExists, "A room with this name exists.");
    return;
  }
  if (!waiting) return;
  if (!granted) {
    log::Info("Room name '{}' is held by another server", name);
    Fail(session->second, Operation::CreateRoom, ErrorCode::RoomExists, "A room with this name exists.");
    return;
  }
  CreateRoomNow(session->second, pending.request);
}

// Tells the directory about this server's rooms that changed since the last room list update.
void Server::Impl::PublishRoomChanges() {
  if (!directory) return;
  for (const std::string& name : roomListChanges) {
    auto it = rooms.find(name);
    if (it != rooms.end()) {
      directory->Publish(it->second.Info());
    } else if (!pendingNames.count(name)) {
      // A closed room's name may already be under a new claim from this server; withdrawing it
      // then would undo that claim, so pending names are passed over.
      directory->Withdraw(name);
    }
  }
}

}  // namespace engine::net
