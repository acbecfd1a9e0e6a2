#include "engine/net/backend/BlockPool.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace engine::net::blockpool {
namespace {

// A block starts with its class, so that Release knows where it goes; the header keeps the
// caller's part aligned as malloc's is.
constexpr size_t kHeader = alignof(std::max_align_t);
constexpr std::array<size_t, 6> kClassBytes{64, 128, 256, 512, 1024, 2048};
constexpr uint32_t kSystem = kClassBytes.size();  // the class of a block from the system allocator

uint32_t ClassOf(size_t size) {
  for (uint32_t c = 0; c < kClassBytes.size(); ++c) {
    if (size <= kClassBytes[c]) return c;
  }
  return kSystem;
}

struct FreeLists {
  std::array<std::vector<void*>, kClassBytes.size()> lists;
  ~FreeLists() {
    for (auto& list : lists) {
      for (void* raw : list) std::free(raw);
    }
    alive = false;
  }
  static thread_local bool alive;  // false once the thread's lists are gone (at its exit)
};

thread_local bool FreeLists::alive = true;

FreeLists* Lists() {
  thread_local FreeLists lists;
  return FreeLists::alive ? &lists : nullptr;
}

}  // namespace

void* Allocate(size_t size) {
  uint32_t c = ClassOf(size);
  void* raw = nullptr;
  FreeLists* own = c == kSystem ? nullptr : Lists();
  if (own && !own->lists[c].empty()) {
    raw = own->lists[c].back();
    own->lists[c].pop_back();
  } else {
    raw = std::malloc(kHeader + (c == kSystem ? size : kClassBytes[c]));
    if (!raw) return nullptr;
  }
  *static_cast<uint32_t*>(raw) = c;
  return static_cast<char*>(raw) + kHeader;
}

void Release(void* block) {
  if (!block) return;
  void* raw = static_cast<char*>(block) - kHeader;
  uint32_t c = *static_cast<uint32_t*>(raw);
  FreeLists* own = c == kSystem ? nullptr : Lists();
  if (own && own->lists[c].size() < kKeptPerClass) {
    own->lists[c].push_back(raw);
    return;
  }
  std::free(raw);
}

}  // namespace engine::net::blockpool
