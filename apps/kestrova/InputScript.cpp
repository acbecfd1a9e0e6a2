/*
 * Reads a script of timed input steps and hands out what is due at a given frame. Loading takes
 * the file line by line: the comment is cut, the frame number and verb are read, and the rest is
 * checked by the verb's own rules, with the first bad line ending the load. Keys and axes go into
 * the ScriptedInput, while touches, typing and screenshots go into multimaps keyed by frame. The
 * lookups leave those maps unchanged, so asking twice for one frame gives the same steps.
 */
#include "apps/kestrova/InputScript.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "engine/runtime/Log.h"
#include "engine/ui/InputField.h"

namespace app {

std::vector<std::string> InputScript::ScreenshotsAt(long long frame) const {
  std::vector<std::string> out;
  // A multimap keeps entries with equal keys in the order they were added, so files of one frame
  // come out in script order. A frame without steps gives an empty range.
  const auto [a, b] = screenshots.equal_range(frame);
  for (auto it = a; it != b; ++it) out.push_back(it->second);
  return out;
}

std::vector<InputScript::Touch> InputScript::TouchesAt(long long frame) const {
  std::vector<Touch> out;
  // Script order matters here: a down and an up on the same frame must reach the interface in that
  // order.
  const auto [a, b] = touches.equal_range(frame);
  for (auto it = a; it != b; ++it) out.push_back(it->second);
  return out;
}

int InputScript::TypeAt(long long frame) const {
  int lost = 0;
  const auto [a, b] = typing.equal_range(frame);
  for (auto it = a; it != b; ++it) {
    // Asked per step, because an earlier step of this frame may have ended the typing with a
    // return. A step skipped here counts once, however many keys it holds.
    if (engine::InputField::Focused() == nullptr) {
      engine::log::Warning("input script: frame {} types with no text field focused", frame);
      ++lost;
      continue;
    }
    std::string_view keys = it->second;
    while (!keys.empty()) {
      // Asked again for each piece, since a return takes the focus away; keys after it are then
      // dropped without adding to lost. "ab\bc\n" runs as Type("ab"), Backspace, Type("c"), Blur.
      engine::InputField* field = engine::InputField::Focused();
      const size_t stop = keys.find_first_of("\b\n");
      if (field != nullptr) field->Type(keys.substr(0, stop));
      if (stop == std::string_view::npos) break;
      if (field != nullptr && keys[stop] == '\b') field->Backspace();
      if (field != nullptr && keys[stop] == '\n') field->Blur();
      keys.remove_prefix(stop + 1);
    }
  }
  return lost;
}

namespace {

// The line without its comment: from the first '#' outside a quoted text.
std::string WithoutComment(const std::string& line) {
  // Tracks quotes so that '5 type "a#b" # note' loses just the note. A quote left open keeps the
  // rest of the line, and QuotedKeys reports it later.
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    if (quoted && line[i] == '\\')
      ++i;  // an escaped character, a quote or a '#' among them
    else if (line[i] == '"')
      quoted = !quoted;
    else if (line[i] == '#' && !quoted)
      return line.substr(0, i);
  }
  return line;
}

// A type step's keys from the rest of its line: one quoted text and nothing after it.
std::optional<std::string> QuotedKeys(std::string_view rest, std::string& why) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!rest.empty() && blank(rest.front())) rest.remove_prefix(1);
  while (!rest.empty() && blank(rest.back())) rest.remove_suffix(1);
  // Set ahead for the early returns below and replaced where a more exact reason is known. It is
  // filled on success too, so read it only when no keys come back.
  why = "expected 'type \"<text>\"'";
  if (rest.size() < 2 || rest.front() != '"') return std::nullopt;
  std::string keys;
  for (size_t i = 1; i < rest.size(); ++i) {
    const char c = rest[i];
    if (c == '"') {
      if (i + 1 != rest.size()) return std::nullopt;  // words after the text
      return keys;
    }
    if (c != '\\') {
      keys += c;
      continue;
    }
    // A backslash with nothing after it leaves the loop and is reported as a missing closing
    // quote.
    if (++i == rest.size()) break;
    switch (rest[i]) {
      case '"':
        keys += '"';
        break;
      case '\\':
        keys += '\\';
        break;
      case 'b':
        keys += '\b';
        break;
      case 'n':
        keys += '\n';
        break;
      default:
        why = std::string("a typed text knows the escapes \\\" \\\\ \\b \\n, not \\") + rest[i];
        return std::nullopt;
    }
  }
  why = "a typed text ends with a quote";
  return std::nullopt;
}

// The whole word as a number, or none ("12abc" is not 12).
std::optional<long long> WholeNumber(const std::string& word) {
  long long value = 0;
  const char* end = word.data() + word.size();
  // A number too large for long long sets ec and is refused rather than clipped; a minus sign is
  // accepted, so ranges are the caller's task.
  const auto [ptr, ec] = std::from_chars(word.data(), end, value);
  if (ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

// Takes one word off the stream, so successive calls read successive values. "1.5x" fails the end
// check, and "nan", "inf" or an overflow such as "1e99" fails isfinite.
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
    // A file with Windows line ends leaves a '\r' here. QuotedKeys does not treat it as a blank
    // and would take it for text after the closing quote.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    line = WithoutComment(line);
    std::istringstream words(line);
    std::string first, verb, name;
    // Blank and comment-only lines are skipped but still counted, so the number in an error
    // matches the file.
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
    // Handled before a name is read, because splitting at blanks would break up the quoted text. A
    // line with a frame alone leaves verb empty and is refused below.
    if (words >> verb && verb == "type") {
      std::string rest, why;
      std::getline(words, rest);
      const std::optional<std::string> keys = QuotedKeys(rest, why);
      if (!keys) return bad(why);
      script.typing.emplace(frame, *keys);
      continue;
    }
    if (verb.empty() || !(words >> name)) return bad("expected '<frame> <step> <name> ...'");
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
        // The upper bound also makes the cast to int below fit, as kLastScriptFrame is the largest
        // 32-bit int.
        if (!n || *n < 1 || *n > kLastScriptFrame)
          return bad("a press lasts a whole number of frames from 1 to " + std::to_string(kLastScriptFrame));
        frames = *n;
      }
      script.input.Press(frame, name, static_cast<int>(frames));
    } else if (verb == "key") {
      std::string state;
      // A missing word leaves state empty, which the next test refuses like a wrong one.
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
      // The sign is allowed, since the mouse is pointer -1.
      const std::optional<long long> pointer = WholeNumber(name);
      if (!pointer) return bad("a touch names its pointer by number");
      t.pointer = *pointer;
      words >> phase;
      // The two are initialised from left to right, so x takes the first word and y the second; y
      // is not tried when x is bad.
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
  // Lines need not be sorted by frame: the multimaps order their steps themselves.
  return script;
}

}  // namespace app
