#include "apps/kestrova/CommandLine.h"

#include <charconv>

namespace app {
namespace {

bool ParseInt(const std::string& s, int& out) {
  const char* end = s.data() + s.size();
  auto [ptr, ec] = std::from_chars(s.data(), end, out);
  return ec == std::errc() && ptr == end;
}

}  // namespace

std::string UsageText() {
  return "Usage: kestrova [options]\n"
         "  --help              show this help and exit\n"
         "  --version           show the version and exit\n"
         "  --data-dir DIR      keep the profile and saves in DIR\n"
         "                      (default: $XDG_DATA_HOME/kestrova or ~/.local/share/kestrova)\n"
         "  --assets-dir DIR    load the game's content from DIR\n"
         "  --headless          run without a window\n"
         "  --frames N          quit after N frames\n"
         "  --scene N           start in the scene with build index N (0 menu, 1 flight, 2 room)\n";
}

std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& args, std::string& error) {
  CommandLine cl;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](const char* what) -> const std::string* {
      if (i + 1 >= args.size()) {
        error = a + " needs " + what;
        return nullptr;
      }
      return &args[++i];
    };
    if (a == "--help" || a == "-h") {
      cl.help = true;
    } else if (a == "--version") {
      cl.version = true;
    } else if (a == "--headless") {
      cl.headless = true;
    } else if (a == "--data-dir") {
      const std::string* v = value("a folder");
      if (v == nullptr) return std::nullopt;
      cl.dataDir = *v;
    } else if (a == "--assets-dir") {
      const std::string* v = value("a folder");
      if (v == nullptr) return std::nullopt;
      cl.assetsDir = *v;
    } else if (a == "--frames" || a == "--scene") {
      const std::string* v = value("a number");
      if (v == nullptr) return std::nullopt;
      int n = 0;
      if (!ParseInt(*v, n) || n < 0) {
        error = a + " needs a whole number of 0 or more, not '" + *v + "'";
        return std::nullopt;
      }
      (a == "--frames" ? cl.frames : cl.scene) = n;
    } else {
      error = "unknown option '" + a + "'";
      return std::nullopt;
    }
  }
  return cl;
}

}  // namespace app
