// Join tickets on their own: what the admitting server accepts, and what it turns down and why.
#include <gtest/gtest.h>

#include "engine/net/JoinTicket.h"

namespace {

using namespace engine::net;

// Time reaches Issue, Admit and Prune as an argument, so the results don't depend on the machine's
// clock.
constexpr uint64_t kNow = 1'800'000'000'000;  // a fixed wall-clock time, in ms

TicketKey Key(const std::string& secret = "the servers' shared secret") {
  // The result is dereferenced unchecked, so a secret passed here must be long enough for
  // FromSecret to accept; a 15-byte one is refused in the last test.
  return *TicketKey::FromSecret(secret);
}

TEST(JoinTicket, GateAdmitsOnlyTheRightUnusedUnexpiredTicket) {
  TicketKey key = Key();
  TicketGate gate(key, "server-b");
  std::vector<uint8_t> good = key.Issue(TicketKind::Join, "Bravo", "server-b", kNow, 5000);
  struct Case {
    const char* what;
    std::vector<uint8_t> ticket;
    TicketKind kind;
    std::string room;
    uint64_t at;
    TicketCheck expected;
  };
  // Order matters: all rows go through one gate, and the first uses up the ticket that the second
  // presents again. The expiry row pins the boundary: issued at kNow for 5000 ms, a ticket is
  // already refused at exactly kNow + 5000.
  std::vector<Case> cases{
      {"the ticket", good, TicketKind::Join, "Bravo", kNow + 10, TicketCheck::Valid},
      {"the ticket again", good, TicketKind::Join, "Bravo", kNow + 20, TicketCheck::Used},
      {"at its expiry", key.Issue(TicketKind::Join, "Bravo", "server-b", kNow, 5000), TicketKind::Join,
       "Bravo", kNow + 5000, TicketCheck::Expired},
      {"for another room", key.Issue(TicketKind::Join, "Bravo", "server-b", kNow, 5000), TicketKind::Join,
       "Other", kNow, TicketCheck::WrongRoom},
      {"for another server", key.Issue(TicketKind::Join, "Bravo", "server-c", kNow, 5000), TicketKind::Join,
       "Bravo", kNow, TicketCheck::WrongServer},
      {"a join ticket for a create", key.Issue(TicketKind::Join, "Bravo", "server-b", kNow, 5000),
       TicketKind::Create, "Bravo", kNow, TicketCheck::WrongKind},
      {"another key's",
       Key("a secret the servers do not share").Issue(TicketKind::Join, "Bravo", "server-b", kNow, 5000),
       TicketKind::Join, "Bravo", kNow, TicketCheck::BadSignature},
      {"empty", {}, TicketKind::Join, "Bravo", kNow, TicketCheck::Malformed},
      {"oversize", std::vector<uint8_t>(kMaxTicketBytes + 1, 1), TicketKind::Join, "Bravo", kNow,
       TicketCheck::Malformed},
  };
  for (const Case& c : cases) EXPECT_EQ(gate.Admit(c.ticket, c.kind, c.room, c.at), c.expected) << c.what;
}

TEST(JoinTicket, EveryCutOrChangedByteIsRefused) {
  TicketKey key = Key();
  std::vector<uint8_t> good = key.Issue(TicketKind::Create, "Bravo", "server-b", kNow, 5000);
  TicketCheck why;
  // The untouched ticket must open first, or the refusals below would prove nothing.
  ASSERT_TRUE(key.Open(good, why));
  for (size_t n = 0; n < good.size(); ++n) {
    std::vector<uint8_t> cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n));
    EXPECT_FALSE(key.Open(cut, why)) << "cut to " << n;
    std::vector<uint8_t> changed = good;
    // XOR with a nonzero mask flips one bit, so the byte differs whatever its value was.
    changed[n] ^= 0x20;
    EXPECT_FALSE(key.Open(changed, why)) << "byte " << n;
    // The reason comes from the changed ticket, as the second Open overwrites it; for cuts only
    // the refusal is checked.
    EXPECT_EQ(why, TicketCheck::BadSignature) << "byte " << n;
  }
}

TEST(JoinTicket, ShortSecretsAreRefusedAndUsedTicketsAreForgottenOnceExpired) {
  EXPECT_FALSE(TicketKey::FromSecret(""));
  EXPECT_FALSE(TicketKey::FromSecret("fifteen bytes.."));
  TicketKey key = Key();
  TicketGate gate(key, "s");
  EXPECT_EQ(gate.Admit(key.Issue(TicketKind::Join, "R", "s", kNow, 1000), TicketKind::Join, "R", kNow),
            TicketCheck::Valid);
  // One millisecond before expiry the ticket could still be presented, so the gate must remember
  // it; from kNow + 1000 it would be refused as expired anyway, and the entry can go.
  gate.Prune(kNow + 999);
  EXPECT_EQ(gate.Remembered(), 1u);
  gate.Prune(kNow + 1000);
  EXPECT_EQ(gate.Remembered(), 0u);
}

}  // namespace
