/*
 * Turns the game's arguments into a CommandLine, or into an error text for the first one it
 * refuses. A single left-to-right pass fills the result, and options with a value pull the next
 * entry through a small helper. Server addresses, room names, sizes and counts are checked on the
 * spot, whereas folders and file names are taken as they are. Rules that span several options wait
 * until the pass is over, so the order on the command line does not matter to them.
 */
#include "apps/kestrova/CommandLine.h"

#include <charconv>

#include "engine/net/ConnectionSettings.h"
#include "engine/net/Limits.h"

namespace app {
namespace {

// Writes to out before the end check: "12abc" returns false yet leaves 12 behind. Callers must
// drop the target on failure and check the range themselves.
bool ParseInt(const std::string& s, int& out) {
  const char* end = s.data() + s.size();
  auto [ptr, ec] = std::from_chars(s.data(), end, out);
  return ec == std::errc() && ptr == end;
}

// "1280x720": both sides whole numbers from 1 to 16384.
bool ParseSize(const std::string& s, int& w, int& h) {
  // Splits at the first 'x', so "1280x720x2" fails on its second half "720x2", and "x720" on its
  // empty first half. A capital 'X' does not count. A failed size can leave w or h changed:
  // "800x0" has already stored both.
  const auto x = s.find('x');
  if (x == std::string::npos) return false;
  return ParseInt(s.substr(0, x), w) && ParseInt(s.substr(x + 1), h) && w > 0 && h > 0 && w <= 16384 &&
         h <= 16384;
}

}  // namespace

// The defaults shown here are plain text; keep them in step with CommandLine's initial values.
std::string UsageText() {
  return "Usage: kestrova [options]\n"
         "  --help              show this help and exit\n"
         "  --version           show the version and exit\n"
         "  --data-dir DIR      keep the profile and saves in DIR\n"
         "                      (default: $XDG_DATA_HOME/kestrova or ~/.local/share/kestrova)\n"
         "  --assets-dir DIR    load the game's content from DIR\n"
         "  --headless          run without a window\n"
         "  --frames N          quit after N frames\n"
         "  --scene N           start in the scene with build index N (0 menu, 1 flight, 2 room)\n"
         "  --server HOST:PORT  play multiplayer on that room server (default: assets/config/network.json,\n"
         "                      where the game hosts the rooms itself on this machine)\n"
         "  --room NAME         join the room NAME (creating it when there is none) and fly in its game\n"
         "  --fullscreen        start full screen (F11 switches at any time)\n"
         "  --size WxH          window size, default 1280x720\n"
         "  --no-vsync          do not wait for the display between frames\n"
         "  --gles              draw with OpenGL ES 3.0, as on a phone, instead of desktop OpenGL\n"
         "  --screenshot FILE   after the last frame (see --frames), save the picture as a PNG file\n"
         "  --input-script FILE play scripted keys and take screenshots at given frames\n"
         "In the window F12 saves a screenshot into the data folder.\n";
}

std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& args, std::string& error) {
  CommandLine cl;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // The argument finishes the message, as in "--room needs a room name". On success i moves onto
    // the value, and the loop's ++i then passes it. A following option name is consumed as the
    // value too.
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
    } else if (a == "--gles") {
      cl.gles = true;
    } else if (a == "--fullscreen") {
      cl.fullscreen = true;
    } else if (a == "--no-vsync") {
      cl.vsync = false;
    } else if (a == "--data-dir") {
      const std::string* v = value("a folder");
      if (v == nullptr) return std::nullopt;
      cl.dataDir = *v;
    } else if (a == "--assets-dir") {
      const std::string* v = value("a folder");
      if (v == nullptr) return std::nullopt;
      cl.assetsDir = *v;
    } else if (a == "--server") {
      const std::string* v = value("HOST:PORT");
      if (v == nullptr) return std::nullopt;
      // A scratch copy that serves to test the text: its result is dropped and the string itself
      // is kept. The reason for a refusal comes back in why and ends the message.
      engine::net::ConnectionSettings check;
      std::string why;
      if (!engine::net::ApplyServerOverride(*v, check, why)) {
        error = "--server needs HOST:PORT, such as 192.168.1.20:5056: " + why;
        return std::nullopt;
      }
      cl.server = *v;
    } else if (a == "--room") {
      const std::string* v = value("a room name");
      if (v == nullptr) return std::nullopt;
      // The limit is in bytes, not letters, so a letter that takes two bytes in UTF-8 counts
      // twice.
      if (!engine::net::limits::IsValidName(*v, engine::net::limits::kMaxRoomNameBytes)) {
        error = "--room needs a room name of 1 to " + std::to_string(engine::net::limits::kMaxRoomNameBytes) +
                " bytes without control characters, not '" + *v + "'";
        return std::nullopt;
      }
      cl.room = *v;
    } else if (a == "--screenshot") {
      const std::string* v = value("a file name");
      if (v == nullptr) return std::nullopt;
      cl.screenshot = *v;
    } else if (a == "--input-script") {
      const std::string* v = value("a file name");
      if (v == nullptr) return std::nullopt;
      cl.inputScript = *v;
    } else if (a == "--size") {
      const std::string* v = value("a size such as 1280x720");
      if (v == nullptr) return std::nullopt;
      // Writes straight into the result; a half-written size does no harm because the whole
      // CommandLine is discarded on failure.
      if (!ParseSize(*v, cl.width, cl.height)) {
        error = "--size needs WIDTHxHEIGHT, such as 1280x720, not '" + *v + "'";
        return std::nullopt;
      }
    } else if (a == "--frames" || a == "--scene") {
      const std::string* v = value("a number");
      if (v == nullptr) return std::nullopt;
      int n = 0;
      // Refusing negatives keeps -1 free to mean "no frame limit given". Zero passes for both
      // options.
      if (!ParseInt(*v, n) || n < 0) {
        error = a + " needs a whole number of 0 or more, not '" + *v + "'";
        return std::nullopt;
      }
      (a == "--frames" ? cl.frames : cl.scene) = n;
      // Scene 0 is also the default, so the number alone cannot tell "--scene 0" from no option;
      // this flag can.
      if (a == "--scene") cl.sceneGiven = true;
    } else {
      error = "unknown option '" + a + "'";
      return std::nullopt;
    }
  }
  // Checked after the loop so that "--headless --screenshot a.png" and the reverse order are
  // refused alike.
  if (!cl.screenshot.empty() && cl.headless) {
    error = "--screenshot needs a window: there is no picture with --headless";
    return std::nullopt;
  }
  // A negative count means --frames was absent, which leaves no last frame to capture. "--frames
  // 0" gets past this test.
  if (!cl.screenshot.empty() && cl.frames < 0) {
    error = "--screenshot needs --frames N: the picture is taken after the last frame";
    return std::nullopt;
  }
  return cl;
}

}  // namespace app
