// Rooms on other servers: a lobby answers a create or join for a room held (or better placed)
// elsewhere with a redirect, and the client asks again there with the ticket it was given. The
// game sees only the outcome (joined, or the failure), as with a room of the lobby's own server.
#include <chrono>

#include "engine/net/ClientImpl.h"
#include "engine/net/JoinTicket.h"
#include "engine/runtime/Log.h"

namespace engine::net {

// Enough for any honest directory; a server that keeps redirecting is not followed forever.
constexpr int kMaxRedirects = 3;
// Following a redirect takes three round trips to the other server (connect, introduce, join).
// Waiting for them inside one Service call, this long at most, keeps a hop on a near server
// from costing the player three frames; a far one just goes on at the next frames.
constexpr auto kHopWait = std::chrono::milliseconds(4);

bool Client::Impl::SendRequest() {
  if (!request) return false;
  const RoomRequest& r = *request;
  if (r.create) return Send(msg::CreateRoom{r.name, r.options, ticket});
  return Send(msg::JoinRoom{r.name, r.rejoin, ticket});
}

void Client::Impl::EndRequest(bool failed) {
  request.reset();
  ticket.clear();
  bool rejoinLobby = failed && hops > 0 && lobbyAfterHop;
  hops = 0;
  lobbyAfterHop = false;
  if (rejoinLobby) {
    // The player was browsing at the other server's lobby; go on browsing here.
    quietLobby = true;
    Send(msg::JoinLobby{});
  }
}

void Client::Impl::FollowHop() {
  auto until = std::chrono::steady_clock::now() + kHopWait;
  HostEvent e;
  while (host && hops > 0 && self.state_ == ClientState::Joining) {
    auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    if (!host->Poll(e, static_cast<uint32_t>(left.count()))) continue;
    OnTransportEvent(e);
    while (host && host->NextQueued(e)) OnTransportEvent(e);
  }
  if (host) host->Flush();
}

void Client::Impl::On(msg::Redirect& m) {
  if (self.state_ != ClientState::Joining || !request) return;
  bool create = request->create;
  auto fail = [&](const std::string& why) {
    --hops;  // not followed: the client stays where it is, and back in that lobby if it was
    EndRequest(true);
    self.state_ = ClientState::Connected;
    if (create) {
      Notify([&](ClientListener& l) { l.OnCreateRoomFailed(ErrorCode::RoomNotFound, why); });
    } else {
      Notify([&](ClientListener& l) { l.OnJoinRoomFailed(ErrorCode::RoomNotFound, why); });
    }
  };
  if (++hops > kMaxRedirects || m.host.empty() || m.port == 0 || m.ticket.size() > kMaxTicketBytes) {
    log::Warning("Ignored a redirect to {}:{} for room '{}'", m.host, m.port, request->name);
    return fail("The room's server could not be found.");
  }
  if (hops == 1) lobbyAfterHop = self.inLobby_;
  log::Info("Room '{}' is on {}:{}; going there", request->name, m.host, m.port);
  host->DisconnectNow(server);
  server = 0;
  std::optional<PeerId> peer = host->Connect(m.host, m.port);
  if (!peer) {
    log::Error("Cannot connect to the room server {}:{}", m.host, m.port);
    // The old connection is closed already: this is a lost connection to the game.
    self.state_ = ClientState::Disconnected;
    self.inLobby_ = false;
    request.reset();
    hops = 0;
    self.disconnectReason_ = "The server of the room could not be reached.";
    Notify([&](ClientListener& l) { l.OnDisconnected(self.disconnectReason_); });
    return;
  }
  server = *peer;
  settings.host = m.host;
  settings.port = m.port;
  ticket = m.ticket;
  redirecting = true;
  self.inLobby_ = false;
}

void Client::Impl::On(msg::DirectoryStatus& m) {
  Notify([&](ClientListener& l) { l.OnRoomDirectoryStatus(m.available, m.message); });
}

}  // namespace engine::net
