// The room directory on Redis. Keys (P is the prefix):
//   P:servers          set of the ids of registered servers
//   P:server:<id>      the server's entry (JSON: host, port, players, capacity), expiring
//   P:rooms:<id>       hash room name -> the room's row (JSON), expiring with the server
//   P:room:<name>      the id of the server that holds the name, expiring unless renewed
//   channel P:rooms    every change of a room, as JSON, for the other servers' lobbies
// A worker thread does all the talking, so no server tick ever waits on Redis. Commands go
// through hiredis' argument vectors: names are data, never part of a command's text.
#include "engine/net/backend/RedisDirectory.h"

#include <fcntl.h>
#include <hiredis/hiredis.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <thread>

#include "engine/runtime/Log.h"

namespace engine::net {
namespace {

using Clock = std::chrono::steady_clock;
using json = nlohmann::json;

// Takes the name if it is free, keeps it (renewed) if it is ours already; 1 when it is ours.
constexpr const char* kClaimScript = R"(
local v = redis.call('GET', KEYS[1])
if not v then redis.call('SET', KEYS[1], ARGV[1], 'PX', ARGV[2]) return 1 end
if v == ARGV[1] then redis.call('PEXPIRE', KEYS[1], ARGV[2]) return 1 end
return 0)";
// Renews the names still ours.
constexpr const char* kRenewScript = R"(
for _, k in ipairs(KEYS) do
  if redis.call('GET', k) == ARGV[1] then redis.call('PEXPIRE', k, ARGV[2]) end
end
return 0)";
// Frees a name only if it is ours.
constexpr const char* kReleaseScript = R"(
if redis.call('GET', KEYS[1]) == ARGV[1] then return redis.call('DEL', KEYS[1]) end
return 0)";

// Freeing a reply frees its nested elements too, so pointers into element[] or str hold only while
// the Reply lives. Code that keeps text past that copies it into a std::string first.
struct ReplyDeleter {
  void operator()(redisReply* r) const {
    if (r) freeReplyObject(r);
  }
};
using Reply = std::unique_ptr<redisReply, ReplyDeleter>;

struct ContextDeleter {
  void operator()(redisContext* c) const {
    if (c) redisFree(c);
  }
};
using Context = std::unique_ptr<redisContext, ContextDeleter>;

// Splits whole microseconds because tv_usec has to stay below a million: 1.5 becomes 1500000 us,
// hence 1 s and 500000 us.
timeval ToTimeval(double seconds) {
  auto us = static_cast<long>(seconds * 1e6);
  return timeval{us / 1000000, us % 1000000};
}

// The row stores "listed", the opposite of removedFromList; RoomFromJson turns it back.
json RoomJson(const RoomInfo& r) {
  return json{
      {"players", r.playerCount}, {"max", r.maxPlayers}, {"open", r.isOpen}, {"listed", !r.removedFromList}};
}

// Missing fields take the cautious value: no players, closed and not listed. A field of the wrong
// type makes value() throw json::exception, which the callers of ReadServer and ParseChange catch.
RoomInfo RoomFromJson(const std::string& name, const json& j) {
  RoomInfo r;
  r.name = name;
  r.playerCount = j.value("players", 0);
  r.maxPlayers = j.value("max", 0);
  r.isOpen = j.value("open", false);
  r.removedFromList = !j.value("listed", false);
  return r;
}

// One job for the worker. A nonzero id on a Claim means the caller waits for a ClaimAnswered event
// and the claim is counted in pendingClaims_; id 0 means nobody waits. Claim and Withdraw use just
// the name in room.
struct Request {
  enum class Kind { Claim, Publish, Withdraw };
  Kind kind = Kind::Publish;
  uint64_t id = 0;
  RoomInfo room;
};

// Two sides meet here. The public methods run on the server's thread: they queue Requests and
// collect DirectoryEvents under mutex_. The worker runs Run, owns both Redis connections and keeps
// its own copy of rooms and names, so it can put them back after an outage. Losing Redis is a
// normal state: claims are then granted locally and checked against Redis on the next connect.
class RedisDirectory final : public RoomDirectory {
 public:
  RedisDirectory(DirectoryOptions options, std::string host, uint16_t port)
      : options_(std::move(options)), host_(std::move(host)), port_(port) {}
  ~RedisDirectory() override { Stop(); }

  // Success means the worker runs, not that Redis answers; the first connection is made in Run.
  // self_ is filled before the thread starts, since the worker later reads its id, host and port
  // without the lock; those three must not change afterwards.
  bool Start(const ServerEntry& self, std::string& error) override {
    // Non-blocking on both ends: Wake must not stall a server tick on a full pipe, and the drain
    // loop in HandleRequests ends when the pipe is empty instead of hanging.
    if (pipe2(wake_, O_NONBLOCK | O_CLOEXEC) != 0) {
      error = "cannot make the directory's wake-up pipe";
      return false;
    }
    self_ = self;
    log::Info("Room directory at redis://{}:{} (this server is {})", host_, port_, self_.id);
    worker_ = std::thread([this] { Run(); });
    return true;
  }

  void Stop() override {
    // Covers a Start that failed or was not called, and the destructor's second call after an
    // explicit Stop.
    if (!worker_.joinable()) return;
    stop_ = true;
    Wake();
    // The worker takes this server out of Redis before it ends, so the join can last as long as
    // those commands. The pipe is closed after it because the worker polls and reads it until
    // then.
    worker_.join();
    close(wake_[0]);
    close(wake_[1]);
  }

  // Sends nothing itself; the new numbers go out with the next Register or Renew through
  // EntryJson.
  void SetLoad(int players, int capacity) override {
    std::lock_guard lock(mutex_);
    self_.players = players;
    self_.capacity = capacity;
  }

  // An empty result means the answer comes later from Poll as a ClaimAnswered event carrying this
  // request number.
  std::optional<bool> Claim(const std::string& room, uint64_t request) override {
    if (!connected_) {
      // Out of reach: the server stands on its own, and claims its names when it is back.
      Push(Request{Request::Kind::Claim, 0, RoomInfo{room, 0, 0, true, false}});
      return true;
    }
    // Counted before the push, or the worker could answer and count down first, leaving the
    // counter at -1 for a moment.
    ++pendingClaims_;
    Push(Request{Request::Kind::Claim, request, RoomInfo{room, 0, 0, true, false}});
    return std::nullopt;
  }

  // No answer comes back; the worker remembers the room even while Redis is away, and Republish
  // sends it later.
  void Publish(const RoomInfo& room) override { Push(Request{Request::Kind::Publish, 0, room}); }
  void Withdraw(const std::string& room) override {
    Push(Request{Request::Kind::Withdraw, 0, RoomInfo{room, 0, 0, false, true}});
  }

  std::vector<DirectoryEvent> Poll() override {
    std::lock_guard lock(mutex_);
    std::vector<DirectoryEvent> out;
    // The swap keeps the lock short and hands over the events in the order they were emitted.
    out.swap(events_);
    return out;
  }

  bool Busy() const override { return pendingClaims_ > 0; }
  bool Shared() const override { return true; }

 private:
  // ---- the server's side

  void Push(Request r) {
    {
      std::lock_guard lock(mutex_);
      requests_.push_back(std::move(r));
    }
    // Woken after the request is in the queue: a worker that sees the byte then also finds the
    // request.
    Wake();
  }

  void Wake() {
    char b = 1;
    // A failed write on a full pipe loses nothing, as the bytes already there wake the worker.
    [[maybe_unused]] ssize_t n = write(wake_[1], &b, 1);
  }

  void Emit(DirectoryEvent e) {
    std::lock_guard lock(mutex_);
    events_.push_back(std::move(e));
  }

  // ---- the worker

  std::string Key(const std::string& part) const { return options_.prefix + ":" + part; }
  std::string ServerKey(const std::string& id) const { return Key("server:" + id); }
  std::string RoomsKey(const std::string& id) const { return Key("rooms:" + id); }
  std::string NameKey(const std::string& name) const { return Key("room:" + name); }
  std::string Channel() const { return Key("rooms"); }
  // Redis takes PX and PEXPIRE as whole milliseconds, so 7.5 seconds becomes "7500".
  std::string ExpiryMs() const { return std::to_string(static_cast<long>(options_.expirySeconds * 1000)); }

  // Each pass connects if needed, empties the request queue, does the timed work and then sleeps
  // in WaitForTraffic. cmd_ is tested again at each step because any command may have called Lost
  // in between.
  void Run() {
    double backoff = 0.1;
    auto nextAttempt = Clock::now();
    while (!stop_) {
      if (!cmd_ && Clock::now() >= nextAttempt) {
        if (Connect()) {
          backoff = 0.1;
        } else {
          nextAttempt = Clock::now() +
                        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(backoff));
          // The wait doubles after each failure: 0.1 s, 0.2 s, 0.4 s and so on, up to
          // reconnectMaxSeconds. A successful connect starts it over at 0.1 s.
          backoff = std::min(backoff * 2, options_.reconnectMaxSeconds);
        }
      }
      // Runs without a connection too, so that rooms_ and names_ stay current and waiting claims
      // get their answer.
      HandleRequests();
      if (cmd_ && Clock::now() >= nextRenew_) Renew();
      if (cmd_ && Clock::now() >= nextRefresh_) Refresh();
      WaitForTraffic();
    }
    if (cmd_) Deregister();
  }

  // Uses two connections because one that has subscribed no longer takes ordinary commands.
  // Nothing counts as connected until the server, its names and its rooms are back in Redis.
  bool Connect() {
    timeval tv = ToTimeval(options_.commandTimeoutSeconds);
    Context cmd(redisConnectWithTimeout(host_.c_str(), port_, tv));
    Context sub(redisConnectWithTimeout(host_.c_str(), port_, tv));
    if (!cmd || cmd->err || !sub || sub->err) {
      if (!warnedDown_) {
        log::Warning(
            "The room directory at redis://{}:{} cannot be reached; serving this server's rooms only", host_,
            port_);
        warnedDown_ = true;
      }
      return false;
    }
    // The connect timeout covers just the connecting; this one bounds each later read and write,
    // so a silent Redis cannot hold the worker forever.
    redisSetTimeout(cmd.get(), tv);
    redisSetTimeout(sub.get(), tv);
    std::string channel = Channel();
    // Subscribing comes before Refresh reads the rooms: a change published during that read waits
    // on this connection and is applied after the snapshot instead of being missed.
    Reply subscribed(
        static_cast<redisReply*>(redisCommand(sub.get(), "SUBSCRIBE %b", channel.data(), channel.size())));
    if (!subscribed || sub->err) return false;
    cmd_ = std::move(cmd);
    sub_ = std::move(sub);
    if (!Register() || !Republish()) {
      Lost();
      return false;
    }
    connected_ = true;
    warnedDown_ = false;
    log::Info("Joined the room directory at redis://{}:{}", host_, port_);
    // Emitted ahead of Refresh, so the reader of the events sees Available before the first
    // Snapshot.
    Emit(DirectoryEvent{DirectoryEvent::Kind::Available, 0, false, {}, {}, {}});
    Refresh();
    return true;
  }

  // The connection broke: say so once, and try again later.
  void Lost() {
    // Connect also calls this when registering fails. connected_ is still false then, so no
    // Unavailable goes out without an Available before it.
    bool was = connected_;
    cmd_.reset();
    sub_.reset();
    // Cleared before the queued claims are answered, so that new calls to Claim decide for
    // themselves. A claim that slips in between is granted by Handle, which finds cmd_ empty.
    connected_ = false;
    AnswerPendingClaimsAlone();
    if (was) {
      log::Warning("Lost the room directory at redis://{}:{}; serving this server's rooms only", host_,
                   port_);
      Emit(DirectoryEvent{DirectoryEvent::Kind::Unavailable, 0, false, {}, {}, {}});
      warnedDown_ = true;
    }
  }

  // Claims asked for while the directory went away are granted: the server goes on alone.
  void AnswerPendingClaimsAlone() {
    std::lock_guard lock(mutex_);
    for (Request& r : requests_) {
      if (r.kind != Request::Kind::Claim || r.id == 0) continue;
      events_.push_back(DirectoryEvent{DirectoryEvent::Kind::ClaimAnswered, r.id, true, {}, {}, {}});
      names_.insert(r.room.name);
      // The request stays queued with id 0: Handle still claims the name in Redis once it can, but
      // does not answer or count it a second time.
      r.id = 0;
      --pendingClaims_;
    }
  }

  // Sends one command and waits for its reply. Null means the connection is gone and Lost has
  // already run, so cmd_ and sub_ are empty. An error reported by Redis itself comes back as an
  // ordinary reply; Ok tells the two apart from success.
  Reply Command(const std::vector<std::string>& args) {
    if (!cmd_) return nullptr;
    std::vector<const char*> argv;
    std::vector<size_t> lens;
    for (const std::string& a : args) {
      // argv points into args, and the lengths go along, so spaces or zero bytes in a room name
      // stay part of one argument.
      argv.push_back(a.data());
      lens.push_back(a.size());
    }
    Reply r(static_cast<redisReply*>(
        redisCommandArgv(cmd_.get(), static_cast<int>(argv.size()), argv.data(), lens.data())));
    if (!r || cmd_->err) {
      Lost();
      return nullptr;
    }
    return r;
  }

  bool Ok(const std::vector<std::string>& args) {
    Reply r = Command(args);
    return r && r->type != REDIS_REPLY_ERROR;
  }

  std::string EntryJson() {
    std::lock_guard lock(mutex_);
    return json{
        {"host", self_.host}, {"port", self_.port}, {"players", self_.players}, {"capacity", self_.capacity}}
        .dump();
  }

  bool Register() {
    // A third of the expiry: with 30 s the entry is renewed every 10 s, so one failed renewal does
    // not yet let it expire.
    nextRenew_ = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                    std::chrono::duration<double>(options_.expirySeconds / 3));
    return Ok({"SET", ServerKey(self_.id), EntryJson(), "PX", ExpiryMs()}) &&
           Ok({"SADD", Key("servers"), self_.id});
  }

  // After a (re)connect: this server's rooms and names go back into the directory.
  bool Republish() {
    // Walks a copy, since a command that fails runs Lost, which may add names to names_.
    for (const std::string& name : std::set<std::string>(names_)) {
      if (!ClaimNow(name)) {
        // ClaimNow returns false both for a name held elsewhere and for a broken connection; an
        // empty cmd_ marks the second, which ends the attempt.
        if (!cmd_) return false;
        log::Warning("Room name '{}' was taken by another server while the directory was away", name);
      }
    }
    for (const auto& [name, room] : rooms_) {
      if (!PublishNow(room)) return false;
    }
    return true;
  }

  bool ClaimNow(const std::string& name) {
    // Redis runs a script as one step, so no other server can take the name between its GET and
    // its SET. "1" is the number of keys; what follows the key arrives as ARGV.
    Reply r = Command({"EVAL", kClaimScript, "1", NameKey(name), self_.id, ExpiryMs()});
    return r && r->type == REDIS_REPLY_INTEGER && r->integer == 1;
  }

  bool PublishNow(const RoomInfo& room) {
    json row = RoomJson(room);
    json change = row;
    change["server"] = self_.id;
    change["host"] = self_.host;
    change["port"] = self_.port;
    change["name"] = room.name;
    // The row is stored before the change is announced, so a server that hears of it can already
    // read it. PEXPIRE is needed since HSET gives a new hash no expiry.
    return Ok({"HSET", RoomsKey(self_.id), room.name, row.dump()}) &&
           Ok({"PEXPIRE", RoomsKey(self_.id), ExpiryMs()}) && Ok({"PUBLISH", Channel(), change.dump()});
  }

  bool WithdrawNow(const std::string& name) {
    json change{{"server", self_.id}, {"name", name}, {"removed", true}};
    return Ok({"HDEL", RoomsKey(self_.id), name}) &&
           Ok({"EVAL", kReleaseScript, "1", NameKey(name), self_.id}) &&
           Ok({"PUBLISH", Channel(), change.dump()});
  }

  void HandleRequests() {
    char drain[64];
    // Drained before the queue is read. A request pushed after the queue was found empty leaves
    // its byte in the pipe, and the next poll returns at once.
    while (read(wake_[0], drain, sizeof drain) > 0) {
    }
    while (true) {
      Request r;
      {
        std::lock_guard lock(mutex_);
        if (requests_.empty()) return;
        r = std::move(requests_.front());
        requests_.pop_front();
      }
      // Outside the lock: Handle talks to Redis and may call Emit or Lost, which take the same
      // mutex.
      Handle(r);
    }
  }

  void Handle(const Request& r) {
    const std::string& name = r.room.name;
    switch (r.kind) {
      case Request::Kind::Claim: {
        // The second look at cmd_ matters: ClaimNow may have lost the connection, and its false
        // then means no answer rather than a taken name.
        bool granted = !cmd_ || ClaimNow(name) || !cmd_;  // a claim the directory could not hear stands
        if (granted) names_.insert(name);
        if (r.id != 0) {
          --pendingClaims_;
          Emit(DirectoryEvent{DirectoryEvent::Kind::ClaimAnswered, r.id, granted, {}, {}, {}});
        }
        return;
      }
      case Request::Kind::Publish:
        // Recorded before sending, so a publish cut off by a lost connection is repeated by
        // Republish.
        rooms_[name] = r.room;
        names_.insert(name);
        if (cmd_) PublishNow(r.room);
        return;
      case Request::Kind::Withdraw:
        rooms_.erase(name);
        names_.erase(name);
        if (cmd_) WithdrawNow(name);
        return;
    }
  }

  void Renew() {
    nextRenew_ = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                    std::chrono::duration<double>(options_.expirySeconds / 3));
    // SADD is repeated because another server's Refresh removes this id from the set if the entry
    // had expired meanwhile.
    if (!Ok({"SET", ServerKey(self_.id), EntryJson(), "PX", ExpiryMs()}) ||
        !Ok({"SADD", Key("servers"), self_.id}))
      return;
    if (!rooms_.empty() && !Ok({"PEXPIRE", RoomsKey(self_.id), ExpiryMs()})) return;
    if (names_.empty()) return;
    // The key count tells Redis where the keys end. Two names give: script, "2", key, key, server
    // id, expiry.
    std::vector<std::string> args{"EVAL", kRenewScript, std::to_string(names_.size())};
    for (const std::string& n : names_) args.push_back(NameKey(n));
    args.push_back(self_.id);
    args.push_back(ExpiryMs());
    Ok(args);
  }

  // Reads every other server and its rooms; servers whose entry expired are forgotten.
  void Refresh() {
    nextRefresh_ = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                      std::chrono::duration<double>(options_.refreshSeconds));
    Reply ids = Command({"SMEMBERS", Key("servers")});
    if (!ids || ids->type != REDIS_REPLY_ARRAY) return;
    DirectoryEvent snapshot{DirectoryEvent::Kind::Snapshot, 0, false, {}, {}, {}};
    for (size_t i = 0; i < ids->elements; ++i) {
      std::string id(ids->element[i]->str, ids->element[i]->len);
      if (id == self_.id) continue;
      Reply entry = Command({"GET", ServerKey(id)});
      // A connection lost midway drops the whole snapshot, so a partial one does not pass for the
      // full list of servers.
      if (!entry) return;
      // An expired entry reads as nil; the servers set has no expiry of its own, so the id is
      // taken out here.
      if (entry->type != REDIS_REPLY_STRING) {
        if (!Ok({"SREM", Key("servers"), id})) return;
        continue;
      }
      Reply rooms = Command({"HGETALL", RoomsKey(id)});
      if (!rooms) return;
      try {
        ReadServer(id, *entry, *rooms, snapshot);
      } catch (const json::exception&) {
        log::Warning("Ignored the directory entry of server {}: not of the right shape", id);
      }
    }
    Emit(std::move(snapshot));
  }

  void ReadServer(const std::string& id, const redisReply& entry, const redisReply& rooms,
                  DirectoryEvent& snapshot) {
    json e = json::parse(std::string(entry.str, entry.len), nullptr, false);
    if (e.is_discarded() || !e.is_object()) return;
    ServerEntry server{id, e.value("host", ""), e.value<uint16_t>("port", 0), e.value("players", 0),
                       e.value("capacity", 0)};
    // HGETALL answers with names and values in turn: elements 0 and 1 are the first room, 2 and 3
    // the second.
    for (size_t k = 0; rooms.type == REDIS_REPLY_ARRAY && k + 1 < rooms.elements; k += 2) {
      const redisReply* key = rooms.element[k];
      const redisReply* value = rooms.element[k + 1];
      json row = json::parse(std::string(value->str, value->len), nullptr, false);
      if (row.is_discarded() || !row.is_object()) continue;
      snapshot.rooms.push_back(
          DirectoryRoom{id, server.host, server.port, RoomFromJson(std::string(key->str, key->len), row)});
    }
    // Last, because the move empties the host that the rooms above copy.
    snapshot.servers.push_back(std::move(server));
  }

  void WaitForTraffic() {
    pollfd fds[2] = {{wake_[0], POLLIN, 0}, {sub_ ? sub_->fd : -1, POLLIN, 0}};
    // The timeout bounds how late Run notices a due renewal, refresh or reconnect; a byte in the
    // pipe or a message ends the wait sooner.
    int timeoutMs = cmd_ ? 20 : 50;
    if (::poll(fds, sub_ ? 2 : 1, timeoutMs) <= 0) return;
    if (sub_ && (fds[1].revents & (POLLIN | POLLHUP | POLLERR))) ReadChanges();
  }

  void ReadChanges() {
    if (redisBufferRead(sub_.get()) != REDIS_OK) {
      Lost();
      return;
    }
    void* raw = nullptr;
    // One read may hold several messages or part of one. The loop takes the complete ones; a null
    // reply means the rest has yet to arrive.
    while (sub_ && redisGetReplyFromReader(sub_.get(), &raw) == REDIS_OK && raw) {
      Reply r(static_cast<redisReply*>(raw));
      raw = nullptr;
      // A published message has three parts: kind, channel and text. The confirmation of a
      // subscription ends in a number and is passed over.
      if (r->type == REDIS_REPLY_ARRAY && r->elements == 3 && r->element[2]->type == REDIS_REPLY_STRING)
        OnChange(std::string(r->element[2]->str, r->element[2]->len));
    }
  }

  // What other servers wrote is read defensively: a row of the wrong shape is skipped.
  void OnChange(const std::string& text) {
    try {
      ParseChange(text);
    } catch (const json::exception&) {
      log::Warning("Ignored a room change of the wrong shape from the room directory");
    }
  }

  void ParseChange(const std::string& text) {
    json c = json::parse(text, nullptr, false);
    if (c.is_discarded() || !c.is_object()) return;
    std::string server = c.value("server", "");
    std::string name = c.value("name", "");
    // This server hears its own announcements on the channel as well, and drops them here.
    if (server.empty() || name.empty() || server == self_.id) return;
    DirectoryRoom room{server, c.value("host", ""), c.value<uint16_t>("port", 0), RoomFromJson(name, c)};
    bool removed = c.value("removed", false);
    Emit(DirectoryEvent{removed ? DirectoryEvent::Kind::RoomRemoved : DirectoryEvent::Kind::RoomChanged,
                        0,
                        false,
                        std::move(room),
                        {},
                        {}});
  }

  // A clean stop: this server and its rooms leave the directory at once.
  void Deregister() {
    for (const auto& [name, room] : std::map<std::string, RoomInfo>(rooms_)) {
      if (!WithdrawNow(name)) return;
    }
    // Also frees names that were claimed but have no published room; releasing one already freed
    // above does nothing.
    for (const std::string& name : names_) {
      if (!Ok({"EVAL", kReleaseScript, "1", NameKey(name), self_.id})) return;
    }
    Ok({"DEL", ServerKey(self_.id), RoomsKey(self_.id)});
    Ok({"SREM", Key("servers"), self_.id});
  }

  DirectoryOptions options_;
  std::string host_;
  uint16_t port_;
  int wake_[2] = {-1, -1};
  std::thread worker_;
  std::atomic<bool> stop_{false};
  // Not the same as cmd_ being set: it turns true only once Register and Republish are done.
  std::atomic<bool> connected_{false};
  std::atomic<int> pendingClaims_{0};

  mutable std::mutex mutex_;  // guards requests_, events_ and self_'s load
  std::deque<Request> requests_;
  std::vector<DirectoryEvent> events_;
  ServerEntry self_;

  // The worker's own.
  Context cmd_, sub_;
  std::map<std::string, RoomInfo> rooms_;  // this server's rooms as last published
  // Contains the name of each room in rooms_, plus claimed names without a room yet. Renew and
  // Republish work from it.
  std::set<std::string> names_;            // this server's room names (claimed or to claim)
  Clock::time_point nextRenew_, nextRefresh_;
  bool warnedDown_ = false;
};

}  // namespace

std::unique_ptr<RoomDirectory> MakeRedisDirectory(const DirectoryOptions& options, const std::string& host,
                                                  uint16_t port) {
  return std::make_unique<RedisDirectory>(options, host, port);
}

}  // namespace engine::net
