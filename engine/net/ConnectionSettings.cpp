/*
 * Builds the client's connection settings from a JSON file and lets a command line address replace
 * the host and port. Loading reports problems by throwing ContentError, while the override returns
 * false with a message. The override works on settings that already exist, so it belongs after
 * loading, and it leaves the application fields alone.
 */
#include "engine/net/ConnectionSettings.h"

#include <charconv>
#include <fstream>
#include <nlohmann/json.hpp>

namespace engine::net {
namespace {

// Turns both a missing member and a failed conversion into a ContentError that names the file and
// the member, so the JSON library's exceptions don't reach the caller.
template <class T>
T Member(const nlohmann::json& doc, const char* name, const std::filesystem::path& file) {
  if (!doc.contains(name)) throw ContentError(file.string() + ": the member \"" + name + "\" is missing");
  try {
    return doc.at(name).get<T>();
  } catch (const nlohmann::json::exception&) {
    throw ContentError(file.string() + ": the member \"" + name + "\" has the wrong type");
  }
}

bool ParsePort(std::string_view text, uint16_t& port) {
  unsigned value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be digits: "80x" stops at the x and is refused, as are empty text and
  // numbers too large for unsigned. port is written only on success.
  if (ec != std::errc() || end != text.data() + text.size() || value == 0 || value > 65535) return false;
  port = static_cast<uint16_t>(value);
  return true;
}

}  // namespace

std::filesystem::path NetworkConfigPath(const std::filesystem::path& assetsRoot) {
  return assetsRoot / "config" / "network.json";
}

ConnectionSettings LoadConnectionSettings(const std::filesystem::path& assetsRoot) {
  std::filesystem::path file = NetworkConfigPath(assetsRoot);
  std::ifstream in(file);
  if (!in) throw ContentError(file.string() + ": cannot be read");
  // The last argument turns parse exceptions off; bad syntax gives a discarded value, tested next.
  nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) throw ContentError(file.string() + ": not a JSON object");
  ConnectionSettings s;
  s.host = Member<std::string>(doc, "host", file);
  // Read as int so the range check sees the real number; 70000 read straight into 16 bits would
  // become 4464.
  int port = Member<int>(doc, "port", file);
  if (port <= 0 || port > 65535) throw ContentError(file.string() + ": \"port\" is not a port number");
  s.port = static_cast<uint16_t>(port);
  s.appId = Member<std::string>(doc, "appId", file);
  s.appVersion = Member<std::string>(doc, "appVersion", file);
  return s;
}

bool ApplyServerOverride(std::string_view hostPort, ConnectionSettings& settings, std::string& error) {
  std::string_view host;
  std::string_view port;
  if (!hostPort.empty() && hostPort.front() == '[') {
    size_t close = hostPort.find(']');
    if (close == std::string_view::npos || close + 1 >= hostPort.size() || hostPort[close + 1] != ':') {
      error = "expected [ADDRESS]:PORT, got " + std::string(hostPort);
      return false;
    }
    // For "[::1]:5056", close is 4, so the host is "::1" and the port text starts at 6.
    host = hostPort.substr(1, close - 1);
    port = hostPort.substr(close + 2);
  } else {
    size_t colon = hostPort.rfind(':');
    if (colon == std::string_view::npos) {
      error = "expected HOST:PORT, got " + std::string(hostPort);
      return false;
    }
    host = hostPort.substr(0, colon);
    port = hostPort.substr(colon + 1);
  }
  uint16_t value = 0;
  if (host.empty() || !ParsePort(port, value)) {
    error = "expected HOST:PORT with a port from 1 to 65535, got " + std::string(hostPort);
    return false;
  }
  // Written only after both parts pass, so a failed override leaves settings unchanged.
  settings.host = std::string(host);
  settings.port = value;
  return true;
}

}  // namespace engine::net
