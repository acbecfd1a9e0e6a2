#include "engine/net/backend/NetHost.h"

#include <enet/enet.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "engine/net/backend/BlockPool.h"

namespace engine::net {
namespace {

constexpr size_t kChannels = 2;

// ENet's global start-up, counted so hosts on several threads share it. Its allocations come
// from the block pool.
const ENetCallbacks kMemory{blockpool::Allocate, blockpool::Release, std::abort};

class EnetLibrary {
 public:
  static bool Acquire() {
    std::lock_guard lock(Mutex());
    if (Count() == 0 && enet_initialize_with_callbacks(ENET_VERSION, &kMemory) != 0) return false;
    ++Count();
    return true;
  }
  static void Release() {
    std::lock_guard lock(Mutex());
    if (--Count() == 0) enet_deinitialize();
  }

 private:
  static std::mutex& Mutex() {
    static std::mutex m;
    return m;
  }
  static int& Count() {
    static int count = 0;
    return count;
  }
};

}  // namespace

struct NetHost::Impl {
  ENetHost* host = nullptr;
  HostSettings settings;
  // A peer's id tells its slot in ENet's peer array: ids count up through the slots and go
  // round again for a slot taken anew. So finding a peer is an index, and a slot taken again
  // does not answer to an old id.
  std::vector<PeerId> rounds;  // by slot, how often it was taken
  size_t adopted = 0;          // peers with an id

  ~Impl() {
    if (host) enet_host_destroy(host);
    EnetLibrary::Release();
  }

  ENetPeer* Find(PeerId id) const {
    if (id == 0) return nullptr;
    ENetPeer* peer = &host->peers[(id - 1) % host->peerCount];
    return IdOf(peer) == id ? peer : nullptr;
  }

  PeerId Adopt(ENetPeer* peer) {
    auto slot = static_cast<size_t>(peer - host->peers);
    PeerId id = slot + 1 + rounds[slot]++ * host->peerCount;
    peer->data = reinterpret_cast<void*>(static_cast<uintptr_t>(id));
    ++adopted;
    enet_peer_timeout(peer, ENET_PEER_TIMEOUT_LIMIT, settings.timeoutMinMs, settings.timeoutMaxMs);
    // Keep-alive pings go only when nothing reliable is under way; once a second is plenty
    // for the timeouts above and halves ENet's share of a busy server's datagrams.
    enet_peer_ping_interval(peer, std::min<uint32_t>(1000, settings.timeoutMinMs / 2));
    return id;
  }

  // ENet holds back unreliable packets when it sees loss, to ease congestion. Our state stream
  // is small and budgeted on its own, and holding it back on a lossy phone link is what makes
  // remote planes stall; so the throttle stays open.
  static void KeepUnreliableFlowing(ENetPeer* peer) {
    peer->packetThrottle = ENET_PEER_PACKET_THROTTLE_SCALE;
    peer->packetThrottleLimit = ENET_PEER_PACKET_THROTTLE_SCALE;
    peer->packetThrottleDeceleration = 0;
  }

  void Forget(ENetPeer* peer) {
    if (IdOf(peer) != 0) --adopted;
    peer->data = nullptr;
  }

  static PeerId IdOf(const ENetPeer* peer) {
    return static_cast<PeerId>(reinterpret_cast<uintptr_t>(peer->data));
  }

  bool Translate(const ENetEvent& e, HostEvent& out) {
    switch (e.type) {
      case ENET_EVENT_TYPE_CONNECT: {
        PeerId id = IdOf(e.peer);
        if (id == 0) id = Adopt(e.peer);  // an incoming connection
        KeepUnreliableFlowing(e.peer);
        out = HostEvent{HostEvent::Kind::Connected, id, e.peer->address.host, Channel::Reliable, {}};
        return true;
      }
      case ENET_EVENT_TYPE_DISCONNECT: {
        PeerId id = IdOf(e.peer);
        Forget(e.peer);
        out = HostEvent{HostEvent::Kind::Disconnected, id, e.peer->address.host, Channel::Reliable, {}};
        return id != 0;
      }
      case ENET_EVENT_TYPE_RECEIVE: {
        PeerId id = IdOf(e.peer);
        out.kind = HostEvent::Kind::Received;
        out.peer = id;
        out.remoteAddress = e.peer->address.host;
        out.channel = e.channelID == 0 ? Channel::Reliable : Channel::Unreliable;
        out.data.assign(e.packet->data, e.packet->data + e.packet->dataLength);
        enet_packet_destroy(e.packet);
        return id != 0;
      }
      case ENET_EVENT_TYPE_NONE:
        break;
    }
    return false;
  }
};

NetHost::NetHost(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
NetHost::~NetHost() = default;

std::unique_ptr<NetHost> NetHost::Create(const HostSettings& settings, std::string& error) {
  if (!EnetLibrary::Acquire()) {
    error = "the network library could not start";
    return nullptr;
  }
  auto impl = std::make_unique<Impl>();
  impl->settings = settings;
  ENetAddress address{};
  address.host = ENET_HOST_ANY;
  address.port = settings.port;
  bool bind = !settings.bindAddress.empty();
  if (bind && enet_address_set_host_ip(&address, settings.bindAddress.c_str()) != 0) {
    error = "not an address: " + settings.bindAddress;
    return nullptr;
  }
  impl->host = enet_host_create(bind ? &address : nullptr, settings.maxPeers, kChannels, 0, 0);
  if (!impl->host) {
    error = "cannot open a UDP socket on " + (bind ? settings.bindAddress : std::string("*")) + ":" +
            std::to_string(settings.port);
    return nullptr;
  }
  if (settings.socketBufferBytes > 0) {
    // Datagrams that arrive while a tick runs wait here; too small a buffer loses them.
    auto bytes = static_cast<int>(settings.socketBufferBytes);
    enet_socket_set_option(impl->host->socket, ENET_SOCKOPT_RCVBUF, bytes);
    enet_socket_set_option(impl->host->socket, ENET_SOCKOPT_SNDBUF, bytes);
  }
  impl->rounds.assign(impl->host->peerCount, 0);
  impl->host->maximumPacketSize = settings.maxPacketBytes;
  impl->host->maximumWaitingData = settings.maxPacketBytes * 64;
  if (settings.maxPeersPerAddress > 0) impl->host->duplicatePeers = settings.maxPeersPerAddress;
  return std::unique_ptr<NetHost>(new NetHost(std::move(impl)));
}

uint16_t NetHost::Port() const {
  ENetAddress bound{};
  if (enet_socket_get_address(impl_->host->socket, &bound) != 0) return 0;
  return bound.port;
}

std::optional<PeerId> NetHost::Connect(const std::string& host, uint16_t port) {
  ENetAddress address{};
  if (enet_address_set_host(&address, host.c_str()) != 0) return std::nullopt;
  address.port = port;
  ENetPeer* peer = enet_host_connect(impl_->host, &address, kChannels, 0);
  if (!peer) return std::nullopt;
  return impl_->Adopt(peer);
}

bool NetHost::Send(PeerId id, Channel channel, const uint8_t* data, size_t size) {
  ENetPeer* peer = impl_->Find(id);
  if (!peer || peer->state != ENET_PEER_STATE_CONNECTED) return false;
  enet_uint32 flags = channel == Channel::Reliable ? ENET_PACKET_FLAG_RELIABLE : 0;
  ENetPacket* packet = enet_packet_create(data, size, flags);
  if (!packet) return false;
  if (enet_peer_send(peer, static_cast<enet_uint8>(channel), packet) != 0) {
    enet_packet_destroy(packet);
    return false;
  }
  return true;
}

bool NetHost::Poll(HostEvent& out, uint32_t timeoutMs) {
  ENetEvent e{};
  while (true) {
    int r = enet_host_service(impl_->host, &e, timeoutMs);
    if (r <= 0) return false;
    if (impl_->Translate(e, out)) return true;
    timeoutMs = 0;
  }
}

bool NetHost::NextQueued(HostEvent& out) {
  ENetEvent e{};
  while (enet_host_check_events(impl_->host, &e) > 0) {
    if (impl_->Translate(e, out)) return true;
  }
  return false;
}

void NetHost::Flush() {
  enet_host_flush(impl_->host);
}

bool NetHost::Wait(uint32_t timeoutMs) {
  enet_uint32 condition = ENET_SOCKET_WAIT_RECEIVE;
  if (enet_socket_wait(impl_->host->socket, &condition, timeoutMs) != 0) return false;
  return (condition & ENET_SOCKET_WAIT_RECEIVE) != 0;
}

bool NetHost::Receive(HostEvent& out, bool& more) {
  enet_uint32 before = impl_->host->totalReceivedPackets;
  bool got = Poll(out, 0);
  // A service stops reading at a new connection (and a timeout stops it before it reads).
  // A service without an event to fill would read on, but it leaves each new peer pending,
  // and ENet throws away what that peer sent next in the same read (its hello, say) until
  // the sender repeats it half a second later.
  more = impl_->host->totalReceivedPackets - before >= kReceiveBatch ||
         (got && out.kind != HostEvent::Kind::Received);
  return got;
}

void NetHost::Disconnect(PeerId id, bool afterQueued) {
  ENetPeer* peer = impl_->Find(id);
  if (!peer) return;
  if (afterQueued) {
    enet_peer_disconnect_later(peer, 0);
  } else {
    enet_peer_disconnect(peer, 0);
  }
}

void NetHost::DisconnectNow(PeerId id) {
  ENetPeer* peer = impl_->Find(id);
  if (!peer) return;
  impl_->Forget(peer);
  enet_peer_disconnect_now(peer, 0);
}

size_t NetHost::PeerCount() const {
  return impl_->adopted;
}

uint32_t NetHost::RoundTripMs(PeerId id) const {
  ENetPeer* peer = impl_->Find(id);
  return peer ? peer->roundTripTime : 0;
}

uint64_t NetHost::BytesSent() const {
  return impl_->host->totalSentData;
}
uint64_t NetHost::BytesReceived() const {
  return impl_->host->totalReceivedData;
}

}  // namespace engine::net
