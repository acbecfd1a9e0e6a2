#include "apps/kestrova/InputScript.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace app {

std::vector<std::string> InputScript::ScreenshotsAt(long long frame) const {
  std::vector<std::string> out;
  const auto [a, b] = screenshots.equal_range(frame);
  for (auto it = a; it != b; ++it) out.push_back(it->second);
  return out;
}

std::vector<InputScript::Touch> InputScript::TouchesAt(long long frame) const {
  std::vector<Touch> out;
  const auto [a, b] = touches.equal_range(frame);
  for (auto it = a; it != b; ++it) out.push_back(it->second);
  return out;
}

std::optional<InputScript> LoadInputScript(const std::filesystem::path& file, std::string& error) {
  std::ifstream in(file);
  if (!in) {
    error = "cannot read " + file.string();
    return std::nullopt;
  }
  InputScript script;
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    if (const auto hash = line.find('#'); hash != std::string::npos) line.resize(hash);
    std::istringstream words(line);
    long long frame = 0;
    std::string verb, name;
    if (!(words >> frame)) {
      if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
      error = file.string() + ":" + std::to_string(number) + ": a step starts with its frame number";
      return std::nullopt;
    }
    const auto bad = [&](const std::string& why) {
      error = file.string() + ":" + std::to_string(number) + ": " + why;
      return std::nullopt;
    };
    if (!(words >> verb >> name) || frame < 0) return bad("expected '<frame> <step> <name> ...'");
    if (verb == "press") {
      int frames = 1;
      if (!(words >> frames)) frames = 1;
      script.input.Press(frame, name, frames);
    } else if (verb == "key") {
      std::string state;
      words >> state;
      if (state != "down" && state != "up") return bad("a key goes 'down' or 'up'");
      script.input.Key(frame, name, state == "down");
    } else if (verb == "axis") {
      float value = 0.f;
      if (!(words >> value)) return bad("an axis needs a value");
      script.input.Axis(frame, name, value);
    } else if (verb == "clear") {
      script.input.ClearAxis(frame, name);
    } else if (verb == "touch") {
      InputScript::Touch t{};
      std::string phase;
      try {
        t.pointer = std::stoll(name);
      } catch (const std::exception&) {
        return bad("a touch names its pointer by number");
      }
      if (!(words >> phase >> t.x >> t.y)) return bad("expected 'touch <id> down|move|up <x> <y>'");
      if (phase == "down")
        t.phase = 0;
      else if (phase == "move")
        t.phase = 1;
      else if (phase == "up")
        t.phase = 2;
      else
        return bad("a touch goes 'down', 'move' or 'up'");
      script.touches.emplace(frame, t);
    } else if (verb == "screenshot") {
      script.screenshots.emplace(frame, name);
    } else {
      return bad("unknown step '" + verb + "'");
    }
  }
  return script;
}

}  // namespace app
