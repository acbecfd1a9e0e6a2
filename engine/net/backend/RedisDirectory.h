#pragma once
// The room directory on Redis (hiredis stays inside backend/). See RedisDirectory.cpp for the
// keys it keeps.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/net/RoomDirectory.h"

namespace engine::net {

std::unique_ptr<RoomDirectory> MakeRedisDirectory(const DirectoryOptions& options, const std::string& host,
                                                  uint16_t port);

}  // namespace engine::net
