#pragma once
// A UDP endpoint with reliable and unreliable-sequenced channels (ENet underneath; this header
// keeps it out of sight). Not thread-safe: one host is used from one thread.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine::net {

using PeerId = uint64_t;

enum class Channel : uint8_t { Reliable = 0, Unreliable = 1 };

struct HostSettings {
  std::string bindAddress;        // empty: a client host on any local address
  uint16_t port = 0;              // 0: an ephemeral port
  size_t maxPeers = 1;            // connections this host holds at once
  size_t maxPeersPerAddress = 0;  // 0: no limit
  size_t maxPacketBytes = 4096;   // larger datagrams are refused by the transport
  size_t socketBufferBytes = 0;   // 0: the transport's default; a busy server wants megabytes
  uint32_t timeoutMinMs = 3000;   // a silent peer is dropped after somewhere between these
  uint32_t timeoutMaxMs = 10000;
};

struct HostEvent {
  enum class Kind { Connected, Disconnected, Received };
  Kind kind = Kind::Received;
  PeerId peer = 0;
  uint32_t remoteAddress = 0;  // IPv4, network byte order
  Channel channel = Channel::Reliable;
  std::vector<uint8_t> data;  // the payload of a Received event
};

class NetHost {
 public:
  // Nothing, with error set, when the address cannot be bound.
  static std::unique_ptr<NetHost> Create(const HostSettings& settings, std::string& error);
  ~NetHost();
  NetHost(const NetHost&) = delete;
  NetHost& operator=(const NetHost&) = delete;

  uint16_t Port() const;

  // Starts connecting to host:port; the Connected event tells when it is up. Nothing when the
  // name does not resolve or no peer slot is free.
  std::optional<PeerId> Connect(const std::string& host, uint16_t port);

  // Queues a datagram; false when the peer is gone or the packet cannot be made.
  bool Send(PeerId id, Channel channel, const uint8_t* data, size_t size);
  bool Send(PeerId peer, Channel channel, const std::vector<uint8_t>& bytes) {
    return Send(peer, channel, bytes.data(), bytes.size());
  }

  // Sends what is queued and returns the next event, waiting up to timeoutMs for one.
  bool Poll(HostEvent& out, uint32_t timeoutMs);
  // Returns an event already received without touching the socket.
  bool NextQueued(HostEvent& out);
  void Flush();

  // For a busy host, which pays for a pass over every peer each time it sends or receives:
  // Wait blocks until a datagram arrives (true) or timeoutMs pass (false). Receive is a Poll
  // that does not wait and tells whether more may be waiting in the socket: a service reads at
  // most kReceiveBatch datagrams and stops at a new connection.
  static constexpr size_t kReceiveBatch = 256;  // ENet's own limit per service
  bool Wait(uint32_t timeoutMs);
  bool Receive(HostEvent& out, bool& more);

  // Goodbye after the queued messages (or at once, dropping them, when a host is closing and
  // cannot wait for the peer to take them); the Disconnected event follows.
  void Disconnect(PeerId id, bool afterQueued = true);
  // Goodbye at once; no Disconnected event is reported for it.
  void DisconnectNow(PeerId id);

  size_t PeerCount() const;
  uint32_t RoundTripMs(PeerId id) const;
  uint64_t BytesSent() const;
  uint64_t BytesReceived() const;

 private:
  struct Impl;
  explicit NetHost(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine::net
