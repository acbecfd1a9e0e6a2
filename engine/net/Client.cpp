/*
 * Runs the client's side of a room server connection: opening and closing it, the lobby, and the
 * sending and receiving of object states. Service drives it: it polls the host and gives each
 * event to OnTransportEvent, which updates the state or decodes a message that Handle passes to
 * the matching On. A plain connect takes state_ from Disconnected through Connecting and
 * Introducing to Connected, and a Disconnected event takes it back and drops the room. Handlers
 * reach listeners through Notify, so game code can run, and call back into the client, in the
 * middle of Service.
 */
#include "engine/net/Client.h"

#include <algorithm>
#include <utility>

#include "engine/net/ClientImpl.h"
#include "engine/net/Limits.h"
#include "engine/net/backend/Codec.h"
#include "engine/runtime/Log.h"

namespace engine::net {

// Events handled in one Service call at most, so a burst cannot stall a frame for long.
constexpr int kMaxEventsPerService = 4096;

std::vector<Player> RoomView::ActivePlayers() const {
  std::vector<Player> out;
  for (const Player& p : players) {
    if (!p.isInactive) out.push_back(p);
  }
  return out;
}

// The pointer leads into players, so it must not be kept across a change to that vector; null
// means no such actor.
const Player* RoomView::Find(int actor) const {
  auto it =
      std::find_if(players.begin(), players.end(), [&](const Player& p) { return p.actorNumber == actor; });
  return it == players.end() ? nullptr : &*it;
}

Client::Impl::Impl(Client& c, ClientOptions o) : self(c), options(std::move(o)) {}

// A server of 0 stands for no connection, and sending then just returns false.
bool Client::Impl::Send(const msg::Message& m, Channel channel) {
  if (!host || server == 0) return false;
  return host->Send(server, channel, codec::Encode(m));
}

// userId is left alone, so the next Hello can show it again.
void Client::Impl::ResetRoom() {
  self.room_ = RoomView{};
  objects.clear();
  owned.clear();
  remote.clear();
}

void Client::Impl::OnTransportEvent(HostEvent& e) {
  switch (e.kind) {
    case HostEvent::Kind::Connected:
      // During a redirect state_ stays as it was, and only the Hello goes out again to the new
      // server.
      if (!redirecting) self.state_ = ClientState::Introducing;
      Send(msg::Hello{settings.appId, settings.appVersion, self.nick_, userId});
      return;
    case HostEvent::Kind::Disconnected: {
      // Read before state_ is overwritten, as it decides between "lost" and "could not be reached"
      // below.
      bool wasUp = self.state_ != ClientState::Connecting;
      self.state_ = ClientState::Disconnected;
      self.inLobby_ = false;
      server = 0;
      ResetRoom();
      // The first match wins: the server's own refusal outranks a goodbye, which outranks a failed
      // redirect.
      std::string reason = !refusal.empty() ? refusal
                           : saidGoodbye    ? "Disconnected."
                           : redirecting    ? "The server of the room could not be reached."
                           : wasUp          ? "The connection to the server was lost."
                                            : "The server could not be reached.";
      // Everything is reset before listeners hear of it, so one may call ConnectUsingSettings from
      // OnDisconnected. That call clears disconnectReason_, but reason is a separate string and
      // stays intact for the listeners after it.
      request.reset();
      redirecting = false;
      hops = 0;
      self.disconnectReason_ = reason;
      log::Info("Disconnected from the room server: {}", reason);
      Notify([&](ClientListener& l) { l.OnDisconnected(reason); });
      return;
    }
    case HostEvent::Kind::Received: {
      std::optional<msg::Message> m = codec::Decode(e.data.data(), e.data.size());
      // StateBatch is let through because it travels both ways; other client messages have no
      // business coming from the server.
      if (!m || (msg::IsClientMessage(*m) && !std::holds_alternative<msg::StateBatch>(*m))) {
        log::Warning("Ignored a malformed message from the room server");
        return;
      }
      Handle(*m);
      return;
    }
  }
}

void Client::Impl::Handle(msg::Message& m) {
  std::visit(
      [&](auto& body) {
        using T = std::decay_t<decltype(body)>;
        // A message type without an On overload is dropped silently, so a new message needs its
        // handler declared in Impl to have an effect.
        if constexpr (requires(Impl & i, T & b) { i.On(b); }) On(body);
      },
      m);
}

void Client::Impl::On(msg::Welcome& m) {
  userId = m.userId;
  if (redirecting) {
    // Arrived at the room's server: the request goes on there; the game sees no reconnect.
    redirecting = false;
    log::Info("Connected to the room server {}:{} for room '{}'", settings.host, settings.port,
              request ? request->name : std::string());
    SendRequest();
    return;
  }
  self.state_ = ClientState::Connected;
  log::Info("Connected to the room server {}:{}", settings.host, settings.port);
  Notify([](ClientListener& l) { l.OnConnectedToMaster(); });
}

// Only kept for later: OnTransportEvent reports it as the reason when the Disconnected event
// comes.
void Client::Impl::On(msg::Refused& m) {
  refusal = m.reason;
}

void Client::Impl::On(msg::LobbyJoined&) {
  self.inLobby_ = true;
  roomCache.clear();
  // Reads and clears the flag in one step, so only this one lobby join goes unannounced.
  if (std::exchange(quietLobby, false)) return;
  Notify([](ClientListener& l) { l.OnJoinedLobby(); });
}

// With A and B cached, a message that removes A and adds C gives listeners A (flagged), B and C,
// and leaves B and C cached.
void Client::Impl::On(msg::RoomList& m) {
  std::map<std::string, RoomInfo> shown;
  for (RoomInfo& r : m.rooms) {
    if (r.removedFromList) {
      roomCache.erase(r.name);
      shown[r.name] = r;
    } else {
      roomCache[r.name] = r;
    }
  }
  // Cached rooms are written last, so a room removed and then listed again in one message shows as
  // present.
  for (const auto& [name, r] : roomCache) shown[name] = r;
  std::vector<RoomInfo> list;
  list.reserve(shown.size());
  for (auto& [name, r] : shown) list.push_back(r);
  Notify([&](ClientListener& l) { l.OnRoomListUpdate(list); });
}

void Client::Impl::On(msg::StateBatch& m) {
  double now = self.Now();
  for (const ObjectState& s : m.states) {
    auto it = objects.find(s.viewId);
    // States of unknown objects, and of objects this client owns, are not buffered; listeners
    // still get the whole batch below.
    if (it == objects.end() || it->second.ownerActor == self.room_.localActor) continue;
    auto [buffer, added] = remote.try_emplace(s.viewId, options.interpolation);
    buffer->second.Push(s, now);
    ++stats.statesReceived;
  }
  if (!m.states.empty()) Notify([&](ClientListener& l) { l.OnObjectStates(m.states, now); });
}

void Client::Impl::SendStates() {
  double now = self.Now();
  // At 20 sends a second the gap is 0.05 s: after a send at 10.00, a call at 10.03 returns here.
  // lastSend starts far in the past, so the first call passes.
  if (now - lastSend < 1.0 / options.sendRateHz) return;
  msg::StateBatch batch;
  auto timeMs = static_cast<uint32_t>(now * 1000.0);
  for (auto& [id, o] : owned) {
    if (!o.dirty) continue;
    o.dirty = false;
    // One counter serves all owned objects, so an object's own numbers rise but may skip.
    o.state.seq = ++stateSeq;
    o.state.timeMs = timeMs;
    batch.states.push_back(o.state);
    // A full batch goes out at once and a new one starts, which keeps each message within the
    // limit.
    if (batch.states.size() == limits::kMaxStatesPerBatch) {
      stats.statesSent += batch.states.size();
      Send(batch, Channel::Unreliable);
      batch.states.clear();
    }
  }
  // Set even when nothing was dirty, so a change made just after an idle round waits for the next
  // interval.
  lastSend = now;
  if (batch.states.empty()) return;
  stats.statesSent += batch.states.size();
  Send(batch, Channel::Unreliable);
}

Client::Client(ClientOptions options) : impl_(std::make_unique<Impl>(*this, std::move(options))) {}

Client::~Client() {
  if (!impl_->host || !impl_->server) return;
  // A goodbye asked for (Disconnect) waits in the queue for the next service, which a client
  // going away now never gets: sent first, as the goodbye at once is not sent after it.
  impl_->host->Flush();
  impl_->host->DisconnectNow(impl_->server);
}

// Without a clock of its own the client counts seconds from its construction, where epoch is set.
double Client::Now() const {
  if (impl_->options.clock) return impl_->options.clock();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - impl_->epoch).count();
}

// Null and repeated listeners are ignored, so one removal is enough to undo several adds.
void Client::AddCallbackTarget(ClientListener* listener) {
  auto& ls = impl_->listeners;
  if (listener && std::find(ls.begin(), ls.end(), listener) == ls.end()) ls.push_back(listener);
}

void Client::RemoveCallbackTarget(ClientListener* listener) {
  std::erase(impl_->listeners, listener);
}

bool Client::ConnectUsingSettings(const ConnectionSettings& settings) {
  if (state_ != ClientState::Disconnected) return false;
  Impl& i = *impl_;
  // The host outlives a connection and is reused by the next one; it is made anew after Abandon.
  if (!i.host) {
    HostSettings hs;
    hs.bindAddress = i.options.localAddress;
    hs.maxPeers = 1;
    hs.maxPacketBytes = limits::kMaxServerDatagram;
    hs.timeoutMinMs = i.options.timeoutMinMs;
    hs.timeoutMaxMs = i.options.timeoutMaxMs;
    std::string error;
    i.host = NetHost::Create(hs, error);
    if (!i.host) {
      log::Error("Cannot open a network socket: {}", error);
      return false;
    }
  }
  // A peer only means the attempt has begun; success or failure arrives later as an event in
  // Service.
  std::optional<PeerId> peer = i.host->Connect(settings.host, settings.port);
  if (!peer) {
    log::Error("Cannot connect to the room server {}:{}", settings.host, settings.port);
    return false;
  }
  i.settings = settings;
  i.server = *peer;
  // An old refusal left here would be given as the reason for the next disconnect.
  i.refusal.clear();
  i.saidGoodbye = false;
  disconnectReason_.clear();
  state_ = ClientState::Connecting;
  return true;
}

// Only asks for the end: state_ changes and listeners hear of it when Service gets the
// Disconnected event.
void Client::Disconnect() {
  impl_->saidGoodbye = true;
  if (impl_->host && impl_->server) impl_->host->Disconnect(impl_->server);
}

// Takes effect at once and calls no listener.
void Client::Abandon() {
  impl_->host.reset();  // the socket closes; nothing is said
  impl_->server = 0;
  state_ = ClientState::Disconnected;
  inLobby_ = false;
  impl_->ResetRoom();
}

bool Client::IsConnected() const {
  return state_ == ClientState::Connected || state_ == ClientState::Joining ||
         state_ == ClientState::InRoom || state_ == ClientState::Leaving;
}

void Client::Service() {
  Impl& i = *impl_;
  std::vector<std::function<void()>> deferred;
  // Swapped out first, so a call deferred while these run waits for the next Service instead of
  // changing the vector being looped over.
  deferred.swap(i.deferred);
  for (auto& call : deferred) call();
  // Checked after the deferred calls, so local failures are reported even without a host.
  if (!i.host) return;
  if (InRoom()) i.SendStates();
  HostEvent e;
  bool got = i.host->Poll(e, 0);
  for (int n = 0; got && n < kMaxEventsPerService; ++n) {
    i.OnTransportEvent(e);
    if (!i.host) return;  // a listener abandoned the connection
    got = i.host->NextQueued(e) || i.host->Poll(e, 0);
  }
  i.host->Flush();
  i.FollowHop();
}

// The name is stored in any case and goes out with the next Hello; a connected client also sends a
// valid one right away.
void Client::SetNickName(const std::string& nick) {
  nick_ = nick;
  if (IsConnected() && limits::IsValidName(nick, limits::kMaxNickBytes)) impl_->Send(msg::SetNick{nick});
}

// True means the request was sent; inLobby_ is set only when LobbyJoined arrives.
bool Client::JoinLobby() {
  if (state_ != ClientState::Connected) return false;
  return impl_->Send(msg::JoinLobby{});
}

// Unlike joining, this takes effect without waiting for the server, and OnLeftLobby runs inside
// this call.
bool Client::LeaveLobby() {
  if (!inLobby_) return false;
  inLobby_ = false;
  impl_->Send(msg::LeaveLobby{});
  impl_->Notify([](ClientListener& l) { l.OnLeftLobby(); });
  return true;
}

std::vector<RoomInfo> Client::RoomList() const {
  std::vector<RoomInfo> out;
  for (const auto& [name, r] : impl_->roomCache) out.push_back(r);
  return out;
}

std::optional<Player> Client::LocalPlayer() const {
  if (!InRoom()) return std::nullopt;
  const Player* p = room_.Find(room_.localActor);
  return p ? std::optional<Player>(*p) : std::nullopt;
}

bool Client::IsMasterClient() const {
  // InRoom matters here: in an empty RoomView both actors are 0 and would compare equal.
  return InRoom() && room_.masterActor == room_.localActor;
}

// Byte counts are read from the current host, so they start over when Abandon drops it, while the
// state counts go on.
ClientStats Client::Stats() const {
  ClientStats out = impl_->stats;
  if (impl_->host) {
    out.bytesSent = impl_->host->BytesSent();
    out.bytesReceived = impl_->host->BytesReceived();
    if (impl_->server) out.roundTripMs = impl_->host->RoundTripMs(impl_->server);
  }
  return out;
}

}  // namespace engine::net
