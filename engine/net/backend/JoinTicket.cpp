// Join tickets on libsodium: HMAC-SHA-512-256 (crypto_auth) over a small fixed layout:
//   version(1) kind(1) expiresAtMs(8, little endian) nonce(16) serverIdLength(1) serverId
//   roomLength(1) room  mac(32)
#include "engine/net/JoinTicket.h"

#include <sodium.h>

#include <chrono>

namespace engine::net {
namespace {

// Open refuses any other version, so changing this turns away tickets already issued.
constexpr uint8_t kVersion = 1;
constexpr size_t kNonceBytes = 16;
constexpr size_t kMinSecretBytes = 16;

bool SodiumReady() {
  // A static local, so libsodium is set up once even when several threads come here first.
  // sodium_init returns 1 if it was ready already, hence the test for >= 0.
  static const bool ready = sodium_init() >= 0;
  return ready;
}

void PutU64(std::vector<uint8_t>& out, uint64_t v) {
  // Lowest byte first: 0x0102 is written as 02 01 and six zeros, and U64 in Reader puts it back
  // the same way.
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// The length takes one byte, so the caller must pass at most 255 bytes; Issue cuts its texts to
// that.
void PutText(std::vector<uint8_t>& out, const std::string& s) {
  out.push_back(static_cast<uint8_t>(s.size()));
  out.insert(out.end(), s.begin(), s.end());
}

// Reads the fields in order; false when the bytes run out.
struct Reader {
  const std::vector<uint8_t>& b;
  size_t at = 0;
  // The end of the signed part, not of the vector, so the mac is never read as a field.
  size_t end;
  bool Byte(uint8_t& v) {
    if (at + 1 > end) return false;
    v = b[at++];
    return true;
  }
  bool U64(uint64_t& v) {
    if (at + 8 > end) return false;
    v = 0;
    for (int i = 0; i < 8; ++i) v |= static_cast<uint64_t>(b[at++]) << (8 * i);
    return true;
  }
  bool Bytes(std::vector<uint8_t>& v, size_t n) {
    if (at + n > end) return false;
    v.assign(b.begin() + static_cast<std::ptrdiff_t>(at), b.begin() + static_cast<std::ptrdiff_t>(at + n));
    at += n;
    return true;
  }
  bool Text(std::string& s) {
    uint8_t n = 0;
    // The length byte is read first, then checked against what is left: a length of 5 with 3 bytes
    // remaining fails.
    if (!Byte(n) || at + n > end) return false;
    s.assign(b.begin() + static_cast<std::ptrdiff_t>(at), b.begin() + static_cast<std::ptrdiff_t>(at + n));
    at += n;
    return true;
  }
};

}  // namespace

std::optional<TicketKey> TicketKey::FromSecret(const std::string& secret) {
  if (!SodiumReady() || secret.size() < kMinSecretBytes) return std::nullopt;
  TicketKey key;
  key.key_.resize(crypto_auth_KEYBYTES);
  // A hash of the secret, so a key file may hold text or raw bytes of any length.
  crypto_generichash(key.key_.data(), key.key_.size(), reinterpret_cast<const unsigned char*>(secret.data()),
                     secret.size(), nullptr, 0);
  return key;
}

std::vector<uint8_t> TicketKey::Issue(TicketKind kind, const std::string& room, const std::string& serverId,
                                      uint64_t nowMs, uint64_t ttlMs) const {
  // With server "a1" and room "lobby" the signed part is 2 + 8 + 16 + 3 + 6 = 35 bytes, and the
  // ticket 67 with its mac.
  std::vector<uint8_t> out{kVersion, static_cast<uint8_t>(kind)};
  PutU64(out, nowMs + ttlMs);
  size_t nonceAt = out.size();
  out.resize(out.size() + kNonceBytes);
  // Makes tickets for the same room distinct, which TicketGate relies on to spot one used before.
  randombytes_buf(out.data() + nonceAt, kNonceBytes);
  PutText(out, serverId.substr(0, 255));
  PutText(out, room.substr(0, 255));
  size_t macAt = out.size();
  out.resize(out.size() + crypto_auth_BYTES);
  // Signs everything before macAt, version and kind included. The vector is resized first, because
  // growing it may move the data.
  crypto_auth(out.data() + macAt, out.data(), macAt, key_.data());
  return out;
}

std::optional<JoinTicket> TicketKey::Open(const std::vector<uint8_t>& bytes, TicketCheck& why) const {
  why = TicketCheck::Malformed;
  // Also keeps the subtraction below from wrapping round.
  if (bytes.size() < crypto_auth_BYTES + 2 || bytes.size() > kMaxTicketBytes) return std::nullopt;
  size_t signedBytes = bytes.size() - crypto_auth_BYTES;
  // Checked before any field is parsed, so the fields are read only from bytes signed with this
  // key.
  if (crypto_auth_verify(bytes.data() + signedBytes, bytes.data(), signedBytes, key_.data()) != 0) {
    why = TicketCheck::BadSignature;
    return std::nullopt;
  }
  Reader r{bytes, 0, signedBytes};
  JoinTicket t;
  uint8_t version = 0, kind = 0;
  // The calls follow the order of the layout and stop at the first failure. The last test refuses
  // bytes left over after the room.
  if (!r.Byte(version) || version != kVersion || !r.Byte(kind) || !r.U64(t.expiresAtMs) ||
      !r.Bytes(t.nonce, kNonceBytes) || !r.Text(t.serverId) || !r.Text(t.room) || r.at != signedBytes)
    return std::nullopt;
  // Tested before the cast, so t.kind holds one of the two known kinds.
  if (kind != static_cast<uint8_t>(TicketKind::Join) && kind != static_cast<uint8_t>(TicketKind::Create))
    return std::nullopt;
  t.kind = static_cast<TicketKind>(kind);
  why = TicketCheck::Valid;
  return t;
}

uint64_t WallClockMs() {
  // The system clock, because a steady clock's start means nothing to another process that has to
  // compare the expiry.
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                   std::chrono::system_clock::now().time_since_epoch())
                                   .count());
}

std::string_view TicketCheckText(TicketCheck c) {
  switch (c) {
    case TicketCheck::Valid:
      return "valid";
    case TicketCheck::Malformed:
      return "malformed";
    case TicketCheck::BadSignature:
      return "not signed by the servers' key";
    case TicketCheck::Expired:
      return "expired";
    case TicketCheck::WrongServer:
      return "for another server";
    case TicketCheck::WrongRoom:
      return "for another room";
    case TicketCheck::WrongKind:
      return "for another kind of request";
    case TicketCheck::Used:
      return "used already";
  }
  // For a value outside the enum.
  return "refused";
}

}  // namespace engine::net
