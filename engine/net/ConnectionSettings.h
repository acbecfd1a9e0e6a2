#pragma once
// Where the client finds the room service and who it says it is: assets/config/network.json,
// with the server address overridable from the command line ("--server HOST:PORT").
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/runtime/Errors.h"

namespace engine::net {

struct ConnectionSettings {
  std::string host = "127.0.0.1";
  uint16_t port = 5056;
  std::string appId;       // a server refuses clients of another game
  std::string appVersion;  // ... and of another version of this one
};

// <assetsRoot>/config/network.json
std::filesystem::path NetworkConfigPath(const std::filesystem::path& assetsRoot);

// Reads network.json; throws ContentError naming the file and the member at fault.
ConnectionSettings LoadConnectionSettings(const std::filesystem::path& assetsRoot);

// Applies "HOST:PORT" (or "[v6]:PORT") to settings; false with error set when malformed.
bool ApplyServerOverride(std::string_view hostPort, ConnectionSettings& settings, std::string& error);

}  // namespace engine::net
