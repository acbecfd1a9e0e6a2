#pragma once
// The room service: connections, nick names, the lobby and its room list, rooms with their
// master client, room-wide scene loads, networked objects and the relay of their states. It is
// the authority on who may do what; a peer that breaks the protocol or floods is dropped and
// the others go on. Single-threaded: Poll drives everything (ServerThread runs it in the
// background for a game that hosts its own rooms).
#include <cstdint>
#include <memory>
#include <string>

#include "engine/net/RateBudget.h"
#include "engine/net/RoomDirectory.h"

namespace engine::net {

struct ServerOptions {
  std::string bindAddress = "127.0.0.1";
  uint16_t port = 5056;  // 0: an ephemeral port (see Server::Port)
  int maxPlayers = 4000;
  size_t maxPeersPerAddress = 64;  // connections one address may hold at once
  std::string appId = "kestrova";
  std::string appVersion;  // clients must send exactly these two
  int defaultRoomSize = 16;
  int maxRoomSize = 64;
  int defaultPlayerTtlMs = 60000;  // how long a leaver's inactive place is kept
  int maxPlayerTtlMs = 300000;
  size_t maxRooms = 4096;
  RateLimits rate;
  double helloTimeoutSeconds = 5;        // a connection that does not introduce itself is closed
  double roomListIntervalSeconds = 0.2;  // lobby updates are gathered this long
  double relayIntervalSeconds = 0.05;    // states are relayed to each room this often
  // One tick handles at most this many events, and stops early once it has used this much
  // processor time, then relays and sends; what is left waits in the queue for the next tick, which follows
  // at once. So a burst cannot make one tick long, and no one waits long for its relay.
  size_t maxEventsPerTick = 1024;
  double tickBudgetMs = 4;
  // Nor does one tick relay more than this many state batches (one per player of a room):
  // after a stall, the rooms that all fell due go out over the next few ticks.
  size_t maxRelayBatchesPerTick = 256;
  // Ticks start no closer together than this (when Poll may wait): traffic arriving meanwhile
  // waits in the socket and is handled in one go, so the transport's work over every peer,
  // paid once per tick, is paid less often; at most this much is added to a message's way.
  double minTickIntervalMs = 2;
  uint32_t peerTimeoutMinMs = 3000;  // a silent peer counts as dropped after this long
  uint32_t peerTimeoutMaxMs = 10000;

  // Several servers behind one lobby: the shared room directory (none: this server alone).
  DirectoryOptions directory;
  std::string publicHost;     // where other servers send clients to this one; empty: the bind address
  std::string ticketSecret;   // the servers' shared key for join tickets; needed with a directory
  double ticketSeconds = 10;  // how long a redirect's ticket is good for
  // A new room goes to a less loaded server once this server holds this share of its players.
  double createElsewhereAtLoad = 0.9;
};

struct ServerStats {
  size_t connections = 0;  // transport connections, introduced or not
  size_t players = 0;      // introduced clients
  size_t rooms = 0;
  uint64_t droppedPeers = 0;   // closed for breaking the protocol or flooding
  uint64_t refusedPeers = 0;   // wrong game or version, or server full
  uint64_t rejectedOps = 0;    // requests answered with a failure
  uint64_t statesRelayed = 0;  // object states sent on to other players
  uint64_t eventsHandled = 0;  // connects, disconnects and messages taken from the transport
  uint64_t bytesSent = 0;
  uint64_t bytesReceived = 0;
  uint64_t redirects = 0;       // requests sent on to another server
  uint64_t refusedTickets = 0;  // redirected requests whose ticket did not hold
  size_t remoteRooms = 0;       // rooms of other servers known from the directory
  size_t otherServers = 0;      // servers of the directory besides this one
  bool directoryAvailable = true;
};

// How long ticks took (the work after waiting for traffic), over the last few thousand ticks:
// in wall time, and in the server thread's own processor time (the same unless the machine
// lends the processor to others meanwhile).
struct TickTimes {
  double p50Ms = 0, p99Ms = 0, maxMs = 0;
  double cpuP50Ms = 0, cpuP99Ms = 0, cpuMaxMs = 0;
  size_t ticks = 0;
};

class Server {
 public:
  explicit Server(ServerOptions options);
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  // Opens the UDP port; false with error set when it cannot be bound.
  bool Start(std::string& error);
  uint16_t Port() const;

  // One tick: waits up to waitMs for traffic, handles all that arrived, relays states, sends.
  void Poll(uint32_t waitMs);

  // Says goodbye to every client and closes the port.
  void Stop();

  ServerStats Stats() const;
  TickTimes Ticks() const;
  const ServerOptions& Options() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine::net
