#include "engine/net/Server.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <random>
#include <thread>

#include "engine/net/Limits.h"
#include "engine/net/ServerImpl.h"
#include "engine/net/backend/Codec.h"
#include "engine/runtime/Log.h"

namespace engine::net {

constexpr size_t kTickRing = 4096;
// How often a tick looks at the clock while it handles events.
constexpr size_t kEventsPerClockLook = 32;

std::string AddressText(uint32_t address) {
  const auto* b = reinterpret_cast<const uint8_t*>(&address);  // network byte order
  return fmt::format("{}.{}.{}.{}", b[0], b[1], b[2], b[3]);
}

Server::Impl::Impl(ServerOptions o)
    : options(std::move(o)),
      relays(options.relayIntervalSeconds),
      tickMs(kTickRing, 0.0),
      tickCpuMs(kTickRing, 0.0) {}

namespace {

double ThreadCpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) * 1000.0 + static_cast<double>(ts.tv_nsec) / 1e6;
}

struct Percentiles {
  double p50, p99, max;
};

Percentiles Summarise(const std::vector<double>& ring, size_t n) {
  std::vector<double> v(ring.begin(), ring.begin() + static_cast<std::ptrdiff_t>(n));
  std::sort(v.begin(), v.end());
  auto at = [&](double q) { return v[std::min(n - 1, static_cast<size_t>(q * static_cast<double>(n)))]; };
  return {at(0.5), at(0.99), v.back()};
}

}  // namespace

double Server::Impl::Now() const {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - epoch).count();
}

void Server::Impl::SendTo(PeerId peer, const msg::Message& m, Channel channel) {
  std::span<const uint8_t> bytes = encoder.Encode(m);
  host->Send(peer, channel, bytes.data(), bytes.size());
}

void Server::Impl::Send(const Session& s, const msg::Message& m) {
  SendTo(s.peer, m);
}

void Server::Impl::Broadcast(const Room& room, const msg::Message& m, int exceptActor) {
  std::span<const uint8_t> bytes = encoder.Encode(m);
  for (const RoomPlayer& p : room.players) {
    if (p.active && p.actor != exceptActor) host->Send(p.peer, Channel::Reliable, bytes.data(), bytes.size());
  }
}

void Server::Impl::Fail(Session& s, Operation op, ErrorCode code, const std::string& message) {
  ++stats.rejectedOps;
  Send(s, msg::OpFailed{op, code, message});
}

void Server::Impl::Drop(PeerId peer, const std::string& reason) {
  auto it = sessions.find(peer);
  if (it == sessions.end()) return;
  ++stats.droppedPeers;
  log::Warning("Dropped {} (peer {}): {}", AddressText(it->second.address), peer, reason);
  host->DisconnectNow(peer);
  OnDisconnected(peer, nullptr);
}

void Server::Impl::OnConnected(const HostEvent& e) {
  sessions.emplace(
      e.peer,
      Session{
          e.peer, e.remoteAddress, false, Now(), {}, {}, false, {}, 0, RateBudget(options.rate, Now()), 0});
  log::Info("Connection from {} (peer {})", AddressText(e.remoteAddress), e.peer);
}

void Server::Impl::OnDisconnected(PeerId peer, const char* why) {
  auto it = sessions.find(peer);
  if (it == sessions.end()) return;
  Session& s = it->second;
  if (why)
    log::Info("{} (peer {}) {}", s.nick.empty() ? AddressText(s.address) : "'" + s.nick + "'", peer, why);
  // A dropped player keeps its place as inactive for the room's time, like a leave that asks to.
  if (!s.room.empty()) LeaveRoom(s, true, false);
  if (!s.userId.empty()) {
    auto u = sessionsByUser.find(s.userId);
    if (u != sessionsByUser.end() && u->second == peer) sessionsByUser.erase(u);
  }
  sessions.erase(it);
}

void Server::Impl::OnReceived(const HostEvent& e) {
  auto it = sessions.find(e.peer);
  if (it == sessions.end()) return;
  Session& s = it->second;
  if (!s.budget.Spend(e.data.size(), Now())) {
    Drop(e.peer, "message rate or bandwidth over budget");
    return;
  }
  msg::Message& m = incoming;
  if (!codec::DecodeInto(e.data.data(), e.data.size(), m)) {
    Drop(e.peer, "a message failed verification");
    return;
  }
  if (!msg::IsClientMessage(m)) {
    Drop(e.peer, "sent a message only the server sends");
    return;
  }
  bool isHello = std::holds_alternative<msg::Hello>(m);
  if (isHello == s.introduced) {
    Drop(e.peer, isHello ? "introduced itself twice" : "spoke before introducing itself");
    return;
  }
  Dispatch(s, m);
}

void Server::Impl::Dispatch(Session& s, msg::Message& m) {
  std::visit(
      [&](auto& body) {
        using T = std::decay_t<decltype(body)>;
        if constexpr (std::is_same_v<T, msg::Hello>)
          OnHello(s, body);
        else if constexpr (std::is_same_v<T, msg::SetNick>)
          OnSetNick(s, body);
        else if constexpr (std::is_same_v<T, msg::JoinLobby>)
          OnJoinLobby(s);
        else if constexpr (std::is_same_v<T, msg::LeaveLobby>)
          s.inLobby = false;
        else if constexpr (std::is_same_v<T, msg::CreateRoom>)
          OnCreateRoom(s, body);
        else if constexpr (std::is_same_v<T, msg::JoinRoom>)
          OnJoinRoom(s, body);
        else if constexpr (std::is_same_v<T, msg::LeaveRoom>)
          OnLeaveRoom(s, body);
        else if constexpr (std::is_same_v<T, msg::LoadScene>)
          OnLoadScene(s, body);
        else if constexpr (std::is_same_v<T, msg::Instantiate>)
          OnInstantiate(s, body);
        else if constexpr (std::is_same_v<T, msg::DestroyObject>)
          OnDestroy(s, body);
        else if constexpr (std::is_same_v<T, msg::SetInterest>)
          OnSetInterest(s, body);
        else if constexpr (std::is_same_v<T, msg::StateBatch>)
          OnStates(s, body);
      },
      m);
}

std::string Server::Impl::NewUserId() {
  static thread_local std::mt19937_64 rng{std::random_device{}()};
  return fmt::format("{:016x}{:016x}", rng(), rng());
}

void Server::Impl::OnHello(Session& s, msg::Hello& m) {
  auto refuse = [&](const std::string& reason) {
    ++stats.refusedPeers;
    log::Info("Refused {} (peer {}): {}", AddressText(s.address), s.peer, reason);
    Send(s, msg::Refused{reason});
    host->Disconnect(s.peer);
  };
  if (m.appId != options.appId || m.appVersion != options.appVersion) {
    refuse(fmt::format("This server runs {} version {}; please use the same game version.", options.appId,
                       options.appVersion));
    return;
  }
  if (static_cast<int>(sessionsByUser.size()) >= options.maxPlayers) {
    refuse("The server is full.");
    return;
  }
  if (!m.nick.empty() && !limits::IsValidName(m.nick, limits::kMaxNickBytes)) {
    refuse("The nick name is not allowed.");
    return;
  }
  // A returning client shows its id again to take back an inactive place; a stale session of
  // the same id (a crashed app that has not timed out yet) gives way to the new one.
  bool wellFormed = m.userId.size() == 32 && std::all_of(m.userId.begin(), m.userId.end(), [](char c) {
                      return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
                    });
  std::string userId = wellFormed ? m.userId : NewUserId();
  if (auto old = sessionsByUser.find(userId); old != sessionsByUser.end()) {
    PeerId oldPeer = old->second;
    log::Info("'{}' signed in again; closing its earlier connection", m.nick);
    host->DisconnectNow(oldPeer);
    OnDisconnected(oldPeer, nullptr);
  }
  s.introduced = true;
  s.nick = m.nick;
  s.userId = userId;
  sessionsByUser[userId] = s.peer;
  log::Info("Player '{}' connected from {} (peer {})", s.nick, AddressText(s.address), s.peer);
  Send(s, msg::Welcome{userId});
}

void Server::Impl::RecordTick(double ms, double cpuMs) {
  tickMs[tickNext] = ms;
  tickCpuMs[tickNext] = cpuMs;
  tickNext = (tickNext + 1) % tickMs.size();
  ++tickCount;
}

void Server::Impl::Housekeeping() {
  double now = Now();
  std::vector<PeerId> silent;
  for (auto& [peer, s] : sessions) {
    if (!s.introduced && now - s.connectedAt > options.helloTimeoutSeconds) silent.push_back(peer);
  }
  for (PeerId peer : silent) Drop(peer, "did not introduce itself in time");
  ExpireInactivePlayers();
  directory->SetLoad(static_cast<int>(sessionsByUser.size()), options.maxPlayers);
  if (tickets) tickets->Prune(WallClockMs());
}

Server::Server(ServerOptions options) : impl_(std::make_unique<Impl>(std::move(options))) {}

Server::~Server() {
  Stop();
}

bool Server::Start(std::string& error) {
  HostSettings hs;
  hs.bindAddress = impl_->options.bindAddress;
  hs.port = impl_->options.port;
  // Room for clients still introducing themselves beyond the player limit.
  hs.maxPeers = static_cast<size_t>(std::clamp(impl_->options.maxPlayers + 64, 1, 4095));
  hs.maxPeersPerAddress = impl_->options.maxPeersPerAddress;
  hs.maxPacketBytes = limits::kMaxClientDatagram;
  hs.socketBufferBytes = 4 << 20;
  hs.timeoutMinMs = impl_->options.peerTimeoutMinMs;
  hs.timeoutMaxMs = impl_->options.peerTimeoutMaxMs;
  impl_->host = NetHost::Create(hs, error);
  if (!impl_->host) return false;
  if (!impl_->StartDirectory(error)) {
    impl_->host.reset();
    return false;
  }
  log::Info("Room server listening on {}:{} (at most {} players)", impl_->options.bindAddress, Port(),
            impl_->options.maxPlayers);
  return true;
}

uint16_t Server::Port() const {
  return impl_->host ? impl_->host->Port() : 0;
}

void Server::Poll(uint32_t waitMs) {
  Impl& s = *impl_;
  if (!s.host) return;
  HostEvent& e = s.event;
  // A claim under way in the directory is answered off the socket: look again soon. A room's
  // relay falling due does not wait for traffic either.
  if (s.directory->Busy()) waitMs = std::min<uint32_t>(waitMs, 1);
  auto sinceLast = std::chrono::steady_clock::now() - s.lastTickStart;
  auto minInterval = std::chrono::duration<double, std::milli>(s.options.minTickIntervalMs);
  // A tick that stopped at its slice's end left events queued: the next one starts at once.
  if (waitMs > 0 && !s.backlog && !s.relaysHeldBack && sinceLast < minInterval) {
    auto rest = std::min<std::chrono::duration<double, std::milli>>(minInterval - sinceLast,
                                                                    std::chrono::milliseconds(waitMs));
    std::this_thread::sleep_for(rest);
    waitMs -= std::min(waitMs, static_cast<uint32_t>(rest.count()));
  }
  double untilRelay = std::max(0.0, s.nextRelayDue - s.Now()) * 1000.0;
  waitMs = std::min(waitMs, static_cast<uint32_t>(std::ceil(untilRelay)));
  if (waitMs > 0 && !s.backlog) s.host->Wait(waitMs);
  auto start = std::chrono::steady_clock::now();
  s.lastTickStart = start;
  double startCpu = ThreadCpuMs();
  const size_t maxEvents = std::max<size_t>(1, s.options.maxEventsPerTick);
  size_t handled = 0;
  // The tick takes what is queued and reads the socket once; again only while a read may
  // have left datagrams there. What arrives meanwhile waits for the next tick: each read costs
  // the transport a pass over every peer, so chasing a steady trickle costs one per message.
  // The thread's own processor time: a tick the machine preempts still gets its whole slice.
  // A slice used up leaves the rest queued or in the socket, and the next tick starts at once.
  auto sliceSpent = [&] { return ThreadCpuMs() - startCpu >= s.options.tickBudgetMs; };
  bool mayRead = true;
  size_t reads = 0;
  s.backlog = false;
  auto next = [&] {
    if (s.host->NextQueued(e)) return true;
    while (mayRead) {
      if (reads++ > 0 && sliceSpent()) {
        s.backlog = true;  // a burst of connections, say: each one ends a read
        return false;
      }
      if (s.host->Receive(e, mayRead)) return true;
    }
    return false;
  };
  while (next()) {
    ++handled;
    switch (e.kind) {
      case HostEvent::Kind::Connected:
        s.OnConnected(e);
        break;
      case HostEvent::Kind::Disconnected:
        s.OnDisconnected(e.peer, "disconnected");
        break;
      case HostEvent::Kind::Received:
        s.OnReceived(e);
        break;
    }
    if (handled >= maxEvents || (handled % kEventsPerClockLook == 0 && sliceSpent())) {
      s.backlog = true;
      break;
    }
  }
  s.stats.eventsHandled += handled;
  s.PollDirectory();
  double now = s.Now();
  s.RelayStates(now);
  if (now - s.lastRoomList >= s.options.roomListIntervalSeconds) {
    s.lastRoomList = now;
    s.SendRoomListUpdates();
  }
  if (now - s.lastHousekeeping >= 0.1) {
    s.lastHousekeeping = now;
    s.Housekeeping();
  }
  s.host->Flush();
  s.RecordTick(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count(),
               ThreadCpuMs() - startCpu);
}

void Server::Stop() {
  Impl& s = *impl_;
  if (!s.host) return;
  // Goodbye at once: a client that is not reading now must still learn that the server went.
  for (auto& [peer, session] : s.sessions) s.host->Disconnect(peer, false);
  // Give the goodbyes a moment to leave; the loop is bounded in time.
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
  HostEvent e;
  while (s.host->PeerCount() > 0 && std::chrono::steady_clock::now() < until) s.host->Poll(e, 10);
  s.directory->Stop();  // this server and its rooms leave the shared lobby at once
  s.host.reset();
  s.sessions.clear();
  s.sessionsByUser.clear();
  s.rooms.clear();
  log::Info("Room server stopped");
}

ServerStats Server::Stats() const {
  ServerStats out = impl_->stats;
  out.connections = impl_->sessions.size();
  out.players = impl_->sessionsByUser.size();
  out.rooms = impl_->rooms.size();
  out.remoteRooms = impl_->remoteRooms.size();
  out.otherServers = impl_->remoteServers.size();
  out.directoryAvailable = impl_->directoryAvailable;
  if (impl_->host) {
    out.bytesSent = impl_->host->BytesSent();
    out.bytesReceived = impl_->host->BytesReceived();
  }
  return out;
}

TickTimes Server::Ticks() const {
  const Impl& s = *impl_;
  size_t n = std::min(s.tickCount, s.tickMs.size());
  if (n == 0) return {};
  Percentiles wall = Summarise(s.tickMs, n), cpu = Summarise(s.tickCpuMs, n);
  return TickTimes{wall.p50, wall.p99, wall.max, cpu.p50, cpu.p99, cpu.max, s.tickCount};
}

const ServerOptions& Server::Options() const {
  return impl_->options;
}

}  // namespace engine::net
