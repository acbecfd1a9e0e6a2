#pragma once
// Join tickets: a lobby that sends a client to another server for a room gives it a ticket
// signed with the key the servers share. The server it is sent to admits the ticket only for
// that room and that kind of request, before it expires, and once. The signature is an HMAC
// (libsodium's crypto_auth); the key comes from a setting and is never logged.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine::net {

enum class TicketKind : uint8_t { Join = 1, Create = 2 };

struct JoinTicket {
  TicketKind kind = TicketKind::Join;
  std::string room;
  std::string serverId;        // the server that is to admit it
  uint64_t expiresAtMs = 0;    // wall clock (servers on several machines read the same time)
  std::vector<uint8_t> nonce;  // makes each ticket unique, so a used one can be told apart
};

// Why a ticket was refused.
enum class TicketCheck { Valid, Malformed, BadSignature, Expired, WrongServer, WrongRoom, WrongKind, Used };

class TicketKey {
 public:
  // Derives the signing key from a shared secret (at least 16 bytes: a key file's contents or a
  // setting's value). Nothing when the secret is too short.
  static std::optional<TicketKey> FromSecret(const std::string& secret);

  // A fresh ticket, valid for ttlMs from nowMs.
  std::vector<uint8_t> Issue(TicketKind kind, const std::string& room, const std::string& serverId,
                             uint64_t nowMs, uint64_t ttlMs) const;

  // Reads and checks a ticket's signature; nothing when it is malformed or not signed by this key.
  std::optional<JoinTicket> Open(const std::vector<uint8_t>& bytes, TicketCheck& why) const;

 private:
  std::vector<uint8_t> key_;
};

constexpr size_t kMaxTicketBytes = 256;

// The admitting side: checks a ticket against the request it came with and remembers the
// tickets used until they expire, so each is admitted once.
class TicketGate {
 public:
  TicketGate(TicketKey key, std::string serverId) : key_(std::move(key)), serverId_(std::move(serverId)) {}

  TicketCheck Admit(const std::vector<uint8_t>& bytes, TicketKind kind, const std::string& room,
                    uint64_t nowMs);
  // Forgets the used tickets that have expired anyway.
  void Prune(uint64_t nowMs);
  size_t Remembered() const { return used_.size(); }

 private:
  TicketKey key_;
  std::string serverId_;
  std::unordered_map<std::string, uint64_t> used_;  // nonce -> expiry
};

// Milliseconds of the wall clock since 1970.
uint64_t WallClockMs();

std::string_view TicketCheckText(TicketCheck c);

}  // namespace engine::net
