/*
 * Turns the room server's argument list into a ServerCommandLine, or into an error text at the
 * first argument it cannot take. One pass runs from left to right; an option with a value also
 * consumes the entry after it. Numbers are range-checked and the directory's scheme is tested
 * here, while addresses, folders and file names are copied as given. A repeated option keeps its
 * last value. Help and version merely set flags, so a bad argument after them still fails the
 * parse.
 */
#include "apps/kestrova-server/ServerCommandLine.h"

#include <charconv>
#include <cstdlib>

namespace app {
namespace {

// The end check refuses trailing text such as "80a", and from_chars itself refuses an empty text,
// a leading blank or a plus sign. The target changes only on success.
bool ParseInt(const std::string& text, int low, int high, int& out) {
  int value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value < low || value > high) return false;
  out = value;
  return true;
}

}  // namespace

std::optional<ServerCommandLine> ParseServerCommandLine(const std::vector<std::string>& args,
                                                        std::string& error) {
  ServerCommandLine c;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Steps i onto the value, so the loop's own ++i lands on the next option: with "--port 5056"
    // at 0 and 1, the loop goes on at 2. The entry is taken whatever it looks like, so "--bind
    // --port" binds to "--port".
    auto value = [&]() -> const std::string* {
      if (i + 1 >= args.size()) {
        error = a + " needs a value";
        return nullptr;
      }
      return &args[++i];
    };
    if (a == "--help" || a == "-h") {
      c.help = true;
    } else if (a == "--version") {
      c.version = true;
    } else if (a == "--port") {
      const std::string* v = value();
      if (!v) return std::nullopt;
      // The range leaves out -1, which therefore keeps its meaning of "not given"; 0 is a real
      // choice and must stay distinct from it.
      if (!ParseInt(*v, 0, 65535, c.port)) {
        error = "--port takes a number from 0 to 65535 (0: any free port)";
        return std::nullopt;
      }
    } else if (a == "--max-players") {
      const std::string* v = value();
      if (!v) return std::nullopt;
      if (!ParseInt(*v, 1, 4000, c.maxPlayers)) {
        error = "--max-players takes a number from 1 to 4000";
        return std::nullopt;
      }
    } else if (a == "--bind") {
      const std::string* v = value();
      if (!v) return std::nullopt;
      c.bind = *v;
    } else if (a == "--assets-dir") {
      const std::string* v = value();
      if (!v) return std::nullopt;
      c.assetsDir = *v;
    } else if (a == "--directory") {
      const std::string* v = value();
      if (!v) return std::nullopt;
      // Searching backwards from position 0 can match only at the very start, which makes this a
      // prefix test. Host and port are not examined here.
      if (v->rfind("redis://", 0) != 0) {
        error = "--directory takes redis://HOST:PORT";
        return std::nullopt;
      }
      c.directory = *v;
    } else if (a == "--ticket-key-file") {
      const std::string* v = value();
      if (!v) return std::nullopt;
      c.ticketKeyFile = *v;
    } else if (a == "--advertise") {
      const std::string* v = value();
      if (!v) return std::nullopt;
      c.advertise = *v;
    } else if (a == "--directory-expiry") {
      const std::string* v = value();
      if (!v) return std::nullopt;
      char* end = nullptr;
      double seconds = std::strtod(v->c_str(), &end);
      // The end check refuses "5s". The range is written as a negated "inside" test because strtod
      // also reads "nan", which fails both comparisons and so is refused too. An empty value reads
      // as 0 and falls below 0.3.
      if (end != v->c_str() + v->size() || !(seconds >= 0.3 && seconds <= 600)) {
        error = "--directory-expiry takes seconds from 0.3 to 600";
        return std::nullopt;
      }
      c.directoryExpiry = seconds;
    } else {
      error = "unknown option " + a;
      return std::nullopt;
    }
  }
  return c;
}

// The defaults and ranges in this text are typed by hand; change them together with
// ServerCommandLine's initial values and the checks in the parser.
std::string ServerUsageText() {
  return "Usage: kestrova-server [options]\n"
         "The room server of Kestrova's multiplayer: players connect to it, meet in its lobby and fly\n"
         "together in its rooms.\n"
         "\n"
         "  --port N          UDP port to listen on (default: the port of config/network.json; 0: any)\n"
         "  --max-players N   players the server holds at once (1 to 4000, default 4000)\n"
         "  --bind ADDRESS    local address to listen on (default 0.0.0.0: every interface)\n"
         "  --assets-dir DIR  the game's assets folder, for config/network.json\n"
         "\n"
         "Several servers behind one lobby (each lists every server's rooms and sends players on):\n"
         "  --directory redis://HOST:PORT  the shared room directory on Redis\n"
         "  --ticket-key-file FILE  the join ticket key all servers share (at least 16 bytes;\n"
         "                    or set KESTROVA_TICKET_KEY); needed with --directory\n"
         "  --advertise HOST  the address players reach this server at (default: the --bind\n"
         "                    address, or 127.0.0.1 when bound to every interface)\n"
         "  --directory-expiry S  seconds until a silent server leaves the directory (default 5)\n"
         "\n"
         "  --version         print the version and exit\n"
         "  --help            print this help and exit\n"
         "\n"
         "Stop it with Ctrl+C (SIGINT) or SIGTERM; it says goodbye to every player first.\n";
}

}  // namespace app
