// kestrova-server: the standalone room server.
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "apps/kestrova-server/ServerCommandLine.h"
#include "engine/net/ConnectionSettings.h"
#include "engine/net/Server.h"
#include "engine/runtime/Log.h"

namespace {

volatile std::sig_atomic_t gStop = 0;

void OnSignal(int) {
  gStop = 1;
}

void InstallSignalHandlers() {
  // Zeroed, so sa_flags lacks SA_RESTART: a blocking system call that a signal interrupts may
  // return early instead of resuming, which lets the loop in main see the flag sooner.
  struct sigaction sa {};
  sa.sa_handler = OnSignal;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGINT, &sa, nullptr);
  sigaction(SIGTERM, &sa, nullptr);
}

// The servers' shared join ticket key, from the key file or the environment; never logged.
bool ReadTicketSecret(const std::string& file, std::string& secret, std::string& error) {
  // A named file wins over the environment, and one that cannot be opened is an error rather than
  // a reason to fall back.
  if (!file.empty()) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
      error = "cannot read the ticket key file " + file;
      return false;
    }
    // Read as raw bytes, so a key may hold zero bytes. Just the line ends at its tail are cut, as
    // an editor adds them: "key\r\n" gives "key".
    std::stringstream bytes;
    bytes << in.rdbuf();
    secret = bytes.str();
    while (!secret.empty() && (secret.back() == '\n' || secret.back() == '\r')) secret.pop_back();
    return true;
  }
  // An unset variable leaves the secret as it was and still counts as success; the key's length is
  // not judged here.
  if (const char* env = std::getenv("KESTROVA_TICKET_KEY")) secret = env;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  auto cl = app::ParseServerCommandLine(std::vector<std::string>(argv + 1, argv + argc), error);
  if (!cl) {
    std::fprintf(stderr, "kestrova-server: %s\n%s", error.c_str(), app::ServerUsageText().c_str());
    return 2;
  }
  // Help and version are answered before the assets are touched, so they work without a readable
  // configuration.
  if (cl->help) {
    std::fputs(app::ServerUsageText().c_str(), stdout);
    return 0;
  }
  if (cl->version) {
    std::printf("kestrova-server %s\n", KESTROVA_VERSION);
    return 0;
  }
  std::filesystem::path assets = cl->assetsDir.empty() ? KESTROVA_DEFAULT_ASSETS_DIR : cl->assetsDir;
  engine::net::ConnectionSettings settings;
  try {
    settings = engine::net::LoadConnectionSettings(assets);
  } catch (const engine::ContentError& e) {
    engine::log::Error("{}", e.what());
    return 1;
  }
  engine::net::ServerOptions options;
  options.bindAddress = cl->bind;
  // -1 takes the configured port, while 0 is passed on as "any free port". The parser's limit of
  // 65535 keeps a given port within uint16_t.
  options.port = static_cast<uint16_t>(cl->port >= 0 ? cl->port : settings.port);
  options.maxPlayers = cl->maxPlayers;
  options.appId = settings.appId;
  options.appVersion = settings.appVersion;
  options.directory.url = cl->directory;
  options.directory.expirySeconds = cl->directoryExpiry;
  // Renews at least twice within the expiry, so one late renewal need not drop the server: an
  // expiry of 5 gives 1 second, 0.3 gives 0.15.
  options.directory.refreshSeconds = std::min(1.0, cl->directoryExpiry / 2);
  options.publicHost = cl->advertise;
  // Without a directory the key is not read at all, so a lone server starts even if the key file
  // is missing.
  if (!cl->directory.empty() && !ReadTicketSecret(cl->ticketKeyFile, options.ticketSecret, error)) {
    engine::log::Error("kestrova-server: {}", error);
    return 1;
  }
  engine::net::Server server(options);
  if (!server.Start(error)) {
    engine::log::Error("kestrova-server: {}", error);
    return 1;
  }
  // Until this point a signal has its default effect and ends the process at once; from here it
  // ends the loop, and Stop runs on the main thread.
  InstallSignalHandlers();
  while (!gStop) server.Poll(20);
  engine::log::Info("Stopping on a signal");
  server.Stop();
  return 0;
}
