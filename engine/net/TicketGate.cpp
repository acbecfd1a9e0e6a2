/*
 * Lets a ticket in once: its signature, expiry, server, room and kind are checked, then its nonce
 * is kept until Prune drops it.
 */
#include "engine/net/JoinTicket.h"

namespace engine::net {

TicketCheck TicketGate::Admit(const std::vector<uint8_t>& bytes, TicketKind kind, const std::string& room,
                              uint64_t nowMs) {
  TicketCheck why = TicketCheck::Malformed;
  std::optional<JoinTicket> t = key_.Open(bytes, why);
  if (!t) return why;
  if (t->expiresAtMs <= nowMs) return TicketCheck::Expired;
  if (t->serverId != serverId_) return TicketCheck::WrongServer;
  if (t->room != room) return TicketCheck::WrongRoom;
  if (t->kind != kind) return TicketCheck::WrongKind;
  std::string nonce(t->nonce.begin(), t->nonce.end());
  // Comes last, so a ticket refused by an earlier check is not spent.
  if (!used_.emplace(std::move(nonce), t->expiresAtMs).second) return TicketCheck::Used;
  return TicketCheck::Valid;
}

void TicketGate::Prune(uint64_t nowMs) {
  // Same comparison as the expiry check in Admit.
  std::erase_if(used_, [&](const auto& entry) { return entry.second <= nowMs; });
}

}  // namespace engine::net
