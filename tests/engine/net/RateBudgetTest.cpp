#include <gtest/gtest.h>

#include "engine/net/RateBudget.h"

namespace {

using engine::net::RateBudget;
using engine::net::RateLimits;

TEST(RateBudget, BurstThenSteadyRate) {
  RateLimits l{10, 20, 1e9, 1e9};
  RateBudget b(l, 0.0);
  int burst = 0;
  while (b.Spend(1, 0.0)) ++burst;
  EXPECT_EQ(burst, 20);
  EXPECT_FALSE(b.Spend(1, 0.05));  // half a message earned
  EXPECT_TRUE(b.Spend(1, 0.1));
  // A steady 10 a second never runs out.
  for (int i = 1; i <= 100; ++i) EXPECT_TRUE(b.Spend(1, 0.1 + i * 0.1)) << i;
}

TEST(RateBudget, BytesAreBudgetedToo) {
  RateLimits l{1e9, 1e9, 1000, 2000};
  RateBudget b(l, 0.0);
  EXPECT_TRUE(b.Spend(1500, 0.0));
  EXPECT_FALSE(b.Spend(600, 0.0));
  EXPECT_TRUE(b.Spend(600, 0.1));      // 100 bytes earned
  EXPECT_FALSE(b.Spend(2001, 100.0));  // never more than the burst at once
}

TEST(RateBudget, ClockGoingBackwardsEarnsNothing) {
  RateLimits l{10, 1, 1e9, 1e9};
  RateBudget b(l, 5.0);
  EXPECT_TRUE(b.Spend(1, 5.0));
  EXPECT_FALSE(b.Spend(1, 1.0));
  EXPECT_FALSE(b.Spend(1, 5.05));
}

}  // namespace
