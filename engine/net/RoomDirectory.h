#pragma once
// The room directory: which room servers there are and which rooms each holds, so that several
// servers serve one lobby. A server alone (and the game's own embedded server) uses the
// in-process directory, which knows only that server; servers that share a lobby use the one
// on Redis. The server calls every member from its own thread and never waits on one: what
// takes a round trip (a room name's claim, other servers' rooms) is answered through Poll.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/net/NetTypes.h"

namespace engine::net {

// A room server as the directory lists it.
struct ServerEntry {
  std::string id;    // unique for each run of a server
  std::string host;  // where clients reach it
  uint16_t port = 0;
  int players = 0;
  int capacity = 0;
};

// A room of some server. info.removedFromList says it is not listed (closed, hidden or full).
struct DirectoryRoom {
  std::string serverId;
  std::string host;
  uint16_t port = 0;
  RoomInfo info;
};

struct DirectoryEvent {
  enum class Kind {
    ClaimAnswered,  // request, granted
    RoomChanged,    // room (another server's room appeared or changed)
    RoomRemoved,    // room.info.name, room.serverId
    Snapshot,       // servers and rooms: everything the directory holds now, of the other servers
    Available,      // the directory is reachable (again)
    Unavailable,    // the directory cannot be reached; other servers' rooms are unknown
  };
  Kind kind = Kind::RoomChanged;
  uint64_t request = 0;
  bool granted = false;
  DirectoryRoom room;
  std::vector<ServerEntry> servers;
  std::vector<DirectoryRoom> rooms;
};

struct DirectoryOptions {
  std::string url;                  // empty: this server alone; "redis://HOST:PORT" for a shared directory
  std::string prefix = "kestrova";  // the directory's keys and channel start with this
  double expirySeconds = 5;         // a server's registration and room names expire this long after renewal
  double refreshSeconds = 1;        // how often the whole directory is read again
  double reconnectMaxSeconds = 5;   // the longest wait between attempts to reach a lost directory
  double commandTimeoutSeconds = 0.5;
};

class RoomDirectory {
 public:
  virtual ~RoomDirectory() = default;

  // Registers this server; false with error set when the directory cannot even be set up (a
  // directory that is down at start is not an error: it is joined once it is up).
  virtual bool Start(const ServerEntry& self, std::string& error) = 0;
  // Deregisters this server and withdraws its rooms (a clean stop).
  virtual void Stop() = 0;

  virtual void SetLoad(int players, int capacity) = 0;

  // Claims a room name across the directory for this server. An immediate answer when one can
  // be given (this server alone, or the directory out of reach: the server then stands on its
  // own); otherwise nothing now and a ClaimAnswered event later.
  virtual std::optional<bool> Claim(const std::string& room, uint64_t request) = 0;
  // A room of this server appeared or changed (listed or not).
  virtual void Publish(const RoomInfo& room) = 0;
  // A room of this server closed; its name is free again.
  virtual void Withdraw(const std::string& room) = 0;

  // What happened since the last call.
  virtual std::vector<DirectoryEvent> Poll() = 0;
  // True while requests are under way, so the caller polls again soon.
  virtual bool Busy() const = 0;
  virtual bool Shared() const = 0;  // other servers may hold rooms
};

// A directory for options.url: the in-process one when it is empty, the Redis one for
// redis://HOST:PORT. Nothing, with error set, for an address it cannot use.
std::unique_ptr<RoomDirectory> OpenRoomDirectory(const DirectoryOptions& options, std::string& error);

// The directory of a server alone.
std::unique_ptr<RoomDirectory> MakeInProcessDirectory();

}  // namespace engine::net
