#pragma once
// The transport's memory: every packet sent or received costs ENet a few small allocations
// (the packet, its data, the command that carries it), thousands per tick on a busy server.
// Blocks of a few size classes are kept on free lists of the thread that frees them and handed
// out again; larger ones, and blocks beyond a list's limit, go to the system allocator.
#include <cstddef>

namespace engine::net::blockpool {

void* Allocate(size_t size);
void Release(void* block);  // a block from Allocate, on any thread; null is ignored

// Blocks each thread keeps at most per size class.
constexpr size_t kKeptPerClass = 2048;

}  // namespace engine::net::blockpool
