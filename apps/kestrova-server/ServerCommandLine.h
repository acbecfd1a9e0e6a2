#pragma once
// kestrova-server's command line.
#include <optional>
#include <string>
#include <vector>

namespace app {

struct ServerCommandLine {
  bool help = false;
  bool version = false;
  int port = -1;  // -1: the port of network.json
  int maxPlayers = 4000;
  std::string bind = "0.0.0.0";  // every interface, so players on the LAN reach it
  std::string assetsDir;         // empty: the build's assets folder
  std::string directory;         // redis://HOST:PORT: the shared room directory; empty: alone
  std::string ticketKeyFile;     // the servers' shared join ticket key
  std::string advertise;         // the host other servers send players to
  double directoryExpiry = 5;    // seconds a registration outlives its last renewal
};

std::optional<ServerCommandLine> ParseServerCommandLine(const std::vector<std::string>& args,
                                                        std::string& error);
std::string ServerUsageText();

}  // namespace app
