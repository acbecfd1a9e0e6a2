#include "engine/net/RoomDirectory.h"

#include "engine/net/ConnectionSettings.h"
#include "engine/net/backend/RedisDirectory.h"

namespace engine::net {

std::unique_ptr<RoomDirectory> OpenRoomDirectory(const DirectoryOptions& options, std::string& error) {
  if (options.url.empty()) return MakeInProcessDirectory();
  constexpr std::string_view kScheme = "redis://";
  if (options.url.rfind(kScheme, 0) != 0) {
    error = "the room directory's address must look like redis://HOST:PORT";
    return nullptr;
  }
  std::string hostPort = options.url.substr(kScheme.size());
  if (!hostPort.empty() && hostPort.back() == '/') hostPort.pop_back();
  if (hostPort.find(':') == std::string::npos) hostPort += ":6379";
  ConnectionSettings where;
  if (!ApplyServerOverride(hostPort, where, error)) {
    error = "the room directory's address: " + error;
    return nullptr;
  }
  return MakeRedisDirectory(options, where.host, where.port);
}

}  // namespace engine::net
