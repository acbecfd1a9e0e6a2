// The transport's block pool: blocks of every size are usable and aligned, a released block
// is handed out again for its size class only, and blocks freed on another thread stay whole.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

#include "engine/net/backend/BlockPool.h"

namespace engine::net {
namespace {

bool Aligned(const void* p) {
  return reinterpret_cast<uintptr_t>(p) % alignof(std::max_align_t) == 0;
}

// Sizes at and around the class edges, and one beyond the largest class.
const std::vector<size_t> kSizes{1, 63, 64, 65, 128, 200, 512, 1024, 2047, 2048, 2049, 100000};

TEST(BlockPool, BlocksOfEverySizeAreAlignedAndHoldTheirWholeSize) {
  std::vector<void*> live;
  for (size_t i = 0; i < kSizes.size(); ++i) {
    void* b = blockpool::Allocate(kSizes[i]);
    ASSERT_NE(b, nullptr) << kSizes[i];
    EXPECT_TRUE(Aligned(b)) << kSizes[i];
    std::memset(b, static_cast<int>(i + 1), kSizes[i]);
    live.push_back(b);
  }
  // No block overlaps another: each still holds its own pattern.
  for (size_t i = 0; i < kSizes.size(); ++i) {
    const auto* bytes = static_cast<const unsigned char*>(live[i]);
    EXPECT_EQ(bytes[0], i + 1) << kSizes[i];
    EXPECT_EQ(bytes[kSizes[i] - 1], i + 1) << kSizes[i];
  }
  for (void* b : live) blockpool::Release(b);
  blockpool::Release(nullptr);
}

TEST(BlockPool, AReleasedBlockComesBackForItsClassOnly) {
  void* small = blockpool::Allocate(100);
  blockpool::Release(small);
  void* other = blockpool::Allocate(1000);  // another class: not the block just released
  EXPECT_NE(other, small);
  void* again = blockpool::Allocate(120);  // the same class (up to 128 bytes)
  EXPECT_EQ(again, small);
  std::memset(again, 0xab, 128);
  blockpool::Release(again);
  blockpool::Release(other);
}

TEST(BlockPool, BlocksFreedOnAnotherThreadAreHandedOutThere) {
  std::vector<void*> made;
  for (int i = 0; i < 64; ++i) made.push_back(blockpool::Allocate(300));
  void* reused = nullptr;
  std::thread other([&] {
    for (void* b : made) blockpool::Release(b);
    reused = blockpool::Allocate(300);
    std::memset(reused, 0xcd, 300);
    blockpool::Release(reused);
  });
  other.join();  // the thread's kept blocks go back to the system as it ends
  EXPECT_EQ(reused, made.back());
  void* here = blockpool::Allocate(300);
  std::memset(here, 0xef, 300);
  blockpool::Release(here);
}

}  // namespace
}  // namespace engine::net
