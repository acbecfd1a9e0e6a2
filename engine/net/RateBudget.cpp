#include "engine/net/RateBudget.h"

#include <algorithm>

namespace engine::net {

RateBudget::RateBudget(const RateLimits& limits, double nowSeconds)
    : limits_(limits), messages_(limits.messageBurst), bytes_(limits.byteBurst), last_(nowSeconds) {}

void RateBudget::Refill(double nowSeconds) {
  double elapsed = std::max(0.0, nowSeconds - last_);
  last_ = std::max(last_, nowSeconds);
  messages_ = std::min(limits_.messageBurst, messages_ + elapsed * limits_.messagesPerSecond);
  bytes_ = std::min(limits_.byteBurst, bytes_ + elapsed * limits_.bytesPerSecond);
}

bool RateBudget::Spend(size_t bytes, double nowSeconds) {
  Refill(nowSeconds);
  // A hair of slack, so a peer sending at exactly its rate is not refused by rounding.
  constexpr double kSlack = 1e-9;
  if (messages_ < 1.0 - kSlack || bytes_ < static_cast<double>(bytes) - kSlack) return false;
  messages_ -= 1.0;
  bytes_ -= static_cast<double>(bytes);
  return true;
}

}  // namespace engine::net
