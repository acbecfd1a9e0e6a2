// kestrova-bots: headless bot players that fill rooms of a room server and fly loops in them.
#include <charconv>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <thread>

#include "engine/net/ConnectionSettings.h"
#include "engine/net/testing/BotSwarm.h"
#include "engine/runtime/Log.h"

namespace {

// A signal handler may portably write little more than a volatile sig_atomic_t, so OnSignal just
// raises this flag and the report loop in main does the stopping.
volatile std::sig_atomic_t gStop = 0;
void OnSignal(int) {
  gStop = 1;
}

const char* kUsage =
    "Usage: kestrova-bots [options]\n"
    "Bot players: they connect, fill rooms, start the room game and fly loops, streaming state.\n"
    "\n"
    "  --server HOST:PORT  the room server (default 127.0.0.1:5056)\n"
    "  --bots N            how many bots (1 to 4000, default 8)\n"
    "  --room-size N       players per room (1 to 64, default 8)\n"
    "  --threads N         threads the bots run on (1 to 64, default 1)\n"
    "  --seconds N         stop after this long (1 to 86400, default 30)\n"
    "  --app-version V     the game version the bots claim (default: config/network.json)\n"
    "  --help              print this help and exit\n";

// Accepts a number only when it uses up the whole text and lies in the range: "8x", "+8" and ""
// fail. A failure leaves out untouched. The text must not be null, so main tests ok before
// calling.
bool ParseInt(const char* text, int low, int high, int& out) {
  std::string_view s(text);
  int v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size() || v < low || v > high) return false;
  out = v;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  engine::net::ConnectionSettings settings;
  try {
    // Loaded before the options are read, so that --server and --app-version override the file's
    // values.
    settings = engine::net::LoadConnectionSettings(KESTROVA_DEFAULT_ASSETS_DIR);
  } catch (const engine::ContentError&) {
    // The defaults serve when the assets are not beside the tool.
  }
  engine::net::SwarmOptions o;
  int seconds = 30;
  // Options come in pairs, a name and its value.
  for (int i = 1; i < argc; i += 2) {
    std::string a = argv[i];
    // Null when the name is the last argument. Then ok starts false and, --help aside, the chain
    // falls to its last branch: a lone "--bots" ends with status 2.
    const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
    bool ok = v != nullptr;
    std::string error;
    // Tested before a value is demanded, so --help works alone. After another option's name it is
    // that option's value: "--bots --help" fails in ParseInt.
    if (a == "--help") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (a == "--server" && ok) {
      ok = engine::net::ApplyServerOverride(v, settings, error);
    } else if (a == "--bots" && ok) {
      ok = ParseInt(v, 1, 4000, o.bots);
    } else if (a == "--room-size" && ok) {
      ok = ParseInt(v, 1, 64, o.roomSize);
    } else if (a == "--threads" && ok) {
      ok = ParseInt(v, 1, 64, o.threads);
    } else if (a == "--seconds" && ok) {
      ok = ParseInt(v, 1, 86400, seconds);
    } else if (a == "--app-version" && ok) {
      settings.appVersion = v;
    } else {
      ok = false;
    }
    if (!ok) {
      std::fprintf(stderr, "kestrova-bots: bad option %s\n%s", a.c_str(), kUsage);
      return 2;
    }
  }
  o.host = settings.host;
  o.port = settings.port;
  o.appId = settings.appId;
  o.appVersion = settings.appVersion;
  // Installed before the swarm starts, so a signal during Start still leads to swarm.Stop() below.
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  engine::net::BotSwarm swarm(o);
  swarm.Start();
  // Counts passes, not clock time, so the work of Stats and logging comes on top of the seconds
  // asked for. The flag is read between sleeps, so a stop can take about a second to be noticed.
  for (int s = 0; s < seconds && !gStop; ++s) {
    std::this_thread::sleep_for(std::chrono::seconds(1));
    engine::net::SwarmStats st = swarm.Stats();
    engine::log::Info(
        "bots: {} connected, {} in rooms, {} flying, {} lost; states sent {} received {}; "
        "latency p50 {:.1f} ms p99 {:.1f} ms",
        st.connected, st.inRoom, st.flying, st.disconnected, st.statesSent, st.statesReceived,
        st.latencyP50Ms, st.latencyP99Ms);
  }
  swarm.Stop();
  return 0;
}
