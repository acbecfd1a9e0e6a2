#include "apps/kestrova/InputScript.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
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

namespace {

// The whole word as a number, or none ("12abc" is not 12).
std::optional<long long> WholeNumber(const std::string& word) {
  long long value = 0;
  const char* end = word.data() + word.size();
  const auto [ptr, ec] = std::from_chars(word.data(), end, value);
  if (ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

std::optional<float> FiniteNumber(std::istringstream& words) {
  std::string word;
  if (!(words >> word)) return std::nullopt;
  char* end = nullptr;
  const float value = std::strtof(word.c_str(), &end);
  if (end != word.c_str() + word.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

}  // namespace

std::optional<InputScript> LoadInputScript(const std::filesystem::path& file, std::string& error,
                                           const engine::Input* definitions) {
  std::ifstream in(file);
  if (!in) {
    error = "cannot read " + file.string();
    return std::nullopt;
  }
  InputScript script;
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    if (const auto hash = line.find('#'); hash != std::string::npos) line.resize(hash);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::istringstream words(line);
    std::string first, verb, name;
    if (!(words >> first)) continue;
    const auto bad = [&](const std::string& why) {
      error = file.string() + ":" + std::to_string(number) + ": " + why;
      return std::nullopt;
    };
    const std::optional<long long> at = WholeNumber(first);
    if (!at) return bad("a step starts with its frame number");
    const long long frame = *at;
    if (frame < 0 || frame > kLastScriptFrame)
      return bad("a frame is a number from 0 to " + std::to_string(kLastScriptFrame));
    if (!(words >> verb >> name)) return bad("expected '<frame> <step> <name> ...'");
    const bool keyStep = verb == "press" || verb == "key";
    if (keyStep && !engine::IsKeyName(name)) return bad("no key is named '" + name + "'");
    const bool axisStep = verb == "axis" || verb == "clear";
    if (axisStep && definitions != nullptr && !definitions->HasAxis(name))
      return bad("no input axis is named '" + name + "'");
    if (verb == "press") {
      long long frames = 1;
      std::string length;
      if (words >> length) {
        const std::optional<long long> n = WholeNumber(length);
        if (!n || *n < 1 || *n > kLastScriptFrame)
          return bad("a press lasts a whole number of frames from 1 to " + std::to_string(kLastScriptFrame));
        frames = *n;
      }
      script.input.Press(frame, name, static_cast<int>(frames));
    } else if (verb == "key") {
      std::string state;
      words >> state;
      if (state != "down" && state != "up") return bad("a key goes 'down' or 'up'");
      script.input.Key(frame, name, state == "down");
    } else if (verb == "axis") {
      const std::optional<float> value = FiniteNumber(words);
      if (!value) return bad("an axis needs a value");
      script.input.Axis(frame, name, *value);
    } else if (verb == "clear") {
      script.input.ClearAxis(frame, name);
    } else if (verb == "touch") {
      InputScript::Touch t{};
      std::string phase;
      const std::optional<long long> pointer = WholeNumber(name);
      if (!pointer) return bad("a touch names its pointer by number");
      t.pointer = *pointer;
      words >> phase;
      const std::optional<float> x = FiniteNumber(words), y = x ? FiniteNumber(words) : std::nullopt;
      if (phase.empty() || !x || !y) return bad("expected 'touch <id> down|move|up <x> <y>'");
      t.x = *x;
      t.y = *y;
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
