#pragma once
// A peer's allowance of messages and bytes: two token buckets refilled with time. A peer that
// spends more than its allowance is flooding.
#include <cstddef>

namespace engine::net {

struct RateLimits {
  double messagesPerSecond = 120;
  double messageBurst = 240;
  double bytesPerSecond = 24 * 1024;
  double byteBurst = 48 * 1024;
};

class RateBudget {
 public:
  RateBudget(const RateLimits& limits, double nowSeconds);

  // Takes one message of this size from the allowance; false when it is used up.
  bool Spend(size_t bytes, double nowSeconds);

 private:
  void Refill(double nowSeconds);

  RateLimits limits_;
  double messages_;
  double bytes_;
  double last_;
};

}  // namespace engine::net
