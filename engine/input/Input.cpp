/*
 * Turns raw key and gamepad state into named axes and buttons. The setters update held flags at
 * once and collect the changes in pending sets; BeginFrame turns those into the frame's edges and
 * eases the key-driven axis values. The getters then combine these results with the gamepad state,
 * which is read live. Definitions made in code and those loaded from a JSON file pass the same
 * validation, so the reading code relies on known gamepad names and usable ranges.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <utility>

#include "engine/runtime/ContentJson.h"
#include "engine/runtime/Errors.h"

namespace engine {
namespace {

using nlohmann::json;

// Shared by the definition check and SetGamepadAxis, so a definition cannot name an axis that
// could not be fed.
const std::set<std::string, std::less<>>& GamepadAxisNames() {
  static const std::set<std::string, std::less<>> names = {"leftx",  "lefty",       "rightx",
                                                           "righty", "triggerleft", "triggerright"};
  return names;
}

const std::set<std::string, std::less<>>& GamepadButtonNames() {
  static const std::set<std::string, std::less<>> names = {"a",
                                                           "b",
                                                           "x",
                                                           "y",
                                                           "back",
                                                           "guide",
                                                           "start",
                                                           "leftstick",
                                                           "rightstick",
                                                           "leftshoulder",
                                                           "rightshoulder",
                                                           "dpup",
                                                           "dpdown",
                                                           "dpleft",
                                                           "dpright",
                                                           "misc1",
                                                           "paddle1",
                                                           "paddle2",
                                                           "paddle3",
                                                           "paddle4",
                                                           "touchpad"};
  return names;
}

bool Contains(const std::set<std::string, std::less<>>& set, std::string_view name) {
  return set.find(name) != set.end();
}

// A name that was never fed reads as false, and asking does not add it to the map.
bool Lookup(const std::map<std::string, bool, std::less<>>& m, std::string_view key) {
  auto it = m.find(key);
  return it != m.end() && it->second;
}

float MoveTowards(float from, float to, float maxStep) {
  if (std::abs(to - from) <= maxStep) return to;
  return from + (to > from ? maxStep : -maxStep);
}

// Checks only the spelling, not whether IsKeyName knows the key. A name that is never fed just
// reads as not held.
void CheckKeys(const std::vector<std::string>& keys, const std::string& owner) {
  for (const auto& k : keys) {
    if (k.empty()) throw ArgumentError(owner + ": empty key name");
    if (std::any_of(k.begin(), k.end(), [](char c) { return c >= 'A' && c <= 'Z'; }))
      throw ArgumentError(owner + ": key names are lower case, got \"" + k + "\"");
  }
}

// Zero is allowed because it means "at once". The finite test is needed for NaN, which would pass
// the comparison with 0.
void CheckRate(float v, const char* what, const std::string& owner) {
  if (!std::isfinite(v) || v < 0.f)
    throw ArgumentError(owner + ": " + what + " must be a number of at least 0");
}

// Setting a held flag, noting the change so an edge shorter than a frame is still seen.
void Feed(std::map<std::string, bool, std::less<>>& states, std::set<std::string, std::less<>>& pressed,
          std::set<std::string, std::less<>>& released, std::string_view name, bool held) {
  auto it = states.find(name);
  // A name seen for the first time starts as released, so feeding it a release first makes no
  // edge.
  if (it == states.end()) it = states.emplace(std::string(name), false).first;
  // Feeding the same state again, as key repeat does, is not an edge.
  if (it->second == held) return;
  it->second = held;
  (held ? pressed : released).insert(it->first);
}

// ---- config file reading

std::vector<std::string> ReadNames(const json& entry, const char* key, const std::string& where) {
  std::vector<std::string> out;
  if (!entry.contains(key)) return out;
  const json& v = entry[key];
  if (!v.is_array()) throw ContentError(where + ": \"" + key + "\" must be a list of key names");
  for (const auto& k : v) {
    if (!k.is_string()) throw ContentError(where + ": \"" + key + "\" must be a list of key names");
    out.push_back(k.get<std::string>());
  }
  return out;
}

std::string ReadString(const json& entry, const char* key, const std::string& where) {
  if (!entry.contains(key)) return {};
  if (!entry[key].is_string()) throw ContentError(where + ": \"" + key + "\" must be a string");
  return entry[key].get<std::string>();
}

// An absent key leaves out as it is, so the default in the definition stands, such as a
// sensitivity of 3.
void ReadFloat(const json& entry, const char* key, float& out, const std::string& where) {
  if (!entry.contains(key)) return;
  if (!entry[key].is_number()) throw ContentError(where + ": \"" + key + "\" must be a number");
  out = entry[key].get<float>();
}

void ReadBool(const json& entry, const char* key, bool& out, const std::string& where) {
  if (!entry.contains(key)) return;
  if (!entry[key].is_boolean()) throw ContentError(where + ": \"" + key + "\" must be true or false");
  out = entry[key].get<bool>();
}

// Called before the other readers of an entry, so they can rely on it being an object.
std::string EntryName(const json& entry, const std::string& where) {
  if (!entry.is_object()) throw ContentError(where + ": expected an object, got " + entry.dump());
  if (!entry.contains("name") || !entry["name"].is_string() || entry["name"].get<std::string>().empty())
    throw ContentError(where + ": needs a \"name\"");
  return entry["name"].get<std::string>();
}

// Only known keys, so a misspelt one is not silently left at its default.
void CheckFields(const json& entry, const std::set<std::string>& allowed, const std::string& where) {
  for (const auto& [k, v] : entry.items())
    if (allowed.count(k) == 0) throw ContentError(where + ": unknown key \"" + k + "\"");
}

// Returns a reference, so the empty list for an absent key is static and outlives the call.
const json& ListOf(const json& doc, const char* key, const std::string& file) {
  static const json empty = json::array();
  if (!doc.contains(key)) return empty;
  if (!doc[key].is_array()) throw ContentError(file + ": \"" + key + "\" must be a list");
  return doc[key];
}

void Validate(const AxisDefinition& a) {
  const std::string owner = "Input Axis " + a.name;
  if (a.name.empty()) throw ArgumentError("an input axis needs a name");
  CheckKeys(a.positiveKeys, owner);
  CheckKeys(a.negativeKeys, owner);
  for (const std::string* pad : {&a.gamepadAxis, &a.gamepadNegativeAxis})
    if (!pad->empty() && !Contains(GamepadAxisNames(), *pad))
      throw ArgumentError(owner + ": unknown gamepad axis \"" + *pad + "\"");
  // GamepadValue returns 0 as soon as the first axis is empty, so a negative axis alone would
  // never be read.
  if (a.gamepadAxis.empty() && !a.gamepadNegativeAxis.empty())
    throw ArgumentError(owner + ": a negative gamepad axis needs a gamepad axis");
  CheckRate(a.sensitivity, "sensitivity", owner);
  CheckRate(a.gravity, "gravity", owner);
  // 1 is excluded because GamepadValue divides by 1 - deadZone. The negated form also rejects NaN,
  // for which both comparisons are false.
  if (!(a.deadZone >= 0.f && a.deadZone < 1.f)) throw ArgumentError(owner + ": deadZone must be in 0..1");
}

void Validate(const ButtonDefinition& b) {
  const std::string owner = "Input Button " + b.name;
  if (b.name.empty()) throw ArgumentError("an input button needs a name");
  CheckKeys(b.keys, owner);
  if (!b.gamepadButton.empty() && !Contains(GamepadButtonNames(), b.gamepadButton))
    throw ArgumentError(owner + ": unknown gamepad button \"" + b.gamepadButton + "\"");
}

}  // namespace

bool IsKeyName(std::string_view name) {
  // Built on the first call and kept. The views point at string literals, which live as long as
  // the program.
  static const std::set<std::string_view> names = [] {
    std::set<std::string_view> n = {
        "left",    "right",     "up",     "down",      "pageup",     "pagedown", "home",
        "end",     "insert",    "delete", "plus",      "minus",      "space",    "escape",
        "return",  "backspace", "tab",    "leftshift", "rightshift", "leftctrl", "rightctrl",
        "leftalt", "rightalt",  "f10",    "f11",       "f12"};
    static const char* const kSingles[] = {"a",  "b",  "c",  "d",  "e",  "f",  "g",  "h",  "i", "j", "k", "l",
                                           "m",  "n",  "o",  "p",  "q",  "r",  "s",  "t",  "u", "v", "w", "x",
                                           "y",  "z",  "0",  "1",  "2",  "3",  "4",  "5",  "6", "7", "8", "9",
                                           "f1", "f2", "f3", "f4", "f5", "f6", "f7", "f8", "f9"};
    for (const char* k : kSingles) n.insert(k);
    return n;
  }();
  return names.count(name) != 0;
}

// ---------------------------------------------------------------- definitions

void Input::DefineAxis(AxisDefinition axis) {
  Validate(axis);
  // A redefined axis starts again from rest. An override on the same name is not touched.
  axisValues_[axis.name] = 0.f;
  // The key is copied out first, because the definition that holds it is moved into the map in the
  // same call.
  std::string name = axis.name;
  axes_.insert_or_assign(std::move(name), std::move(axis));
}

void Input::DefineButton(ButtonDefinition button) {
  Validate(button);
  // Forgets the old definition's history. If a source of the new one is already held, the next
  // BeginFrame reports the button as going down.
  buttonsLastFrame_.erase(button.name);
  buttonsDown_.erase(button.name);
  buttonsUp_.erase(button.name);
  std::string name = button.name;
  buttons_.insert_or_assign(std::move(name), std::move(button));
}

bool Input::HasAxis(std::string_view name) const {
  return axes_.find(name) != axes_.end();
}

bool Input::HasButton(std::string_view name) const {
  return buttons_.find(name) != buttons_.end();
}

void Input::LoadDefinitions(const std::string& file) {
  std::ifstream in(file);
  if (!in) throw ContentError(file + ": cannot be read");
  std::stringstream text;
  text << in.rdbuf();
  const json doc = ParseContentJson(text.str(), file);
  if (!doc.is_object()) throw ContentError(file + ": expected an object with \"axes\" and \"buttons\"");
  for (const auto& [k, v] : doc.items())
    if (k != "axes" && k != "buttons") throw ContentError(file + ": unknown key \"" + k + "\"");

  // Everything is read and checked first, so a bad file changes nothing.
  std::vector<AxisDefinition> axes;
  std::vector<ButtonDefinition> buttons;
  // One set serves both lists. The "axis " and "button " prefixes let an axis and a button share a
  // name, while two axes may not.
  std::set<std::string> seen;
  try {
    const json& axisList = ListOf(doc, "axes", file);
    for (size_t i = 0; i < axisList.size(); ++i) {
      const json& e = axisList[i];
      std::string where = file + ": axes[" + std::to_string(i) + "]";
      AxisDefinition a;
      a.name = EntryName(e, where);
      where += " (" + a.name + ")";
      CheckFields(e,
                  {"name", "positive", "negative", "gamepadAxis", "gamepadNegativeAxis", "invert", "deadZone",
                   "sensitivity", "gravity", "snap"},
                  where);
      if (!seen.insert("axis " + a.name).second) throw ContentError(where + ": defined twice");
      a.positiveKeys = ReadNames(e, "positive", where);
      a.negativeKeys = ReadNames(e, "negative", where);
      a.gamepadAxis = ReadString(e, "gamepadAxis", where);
      a.gamepadNegativeAxis = ReadString(e, "gamepadNegativeAxis", where);
      ReadBool(e, "invert", a.invertGamepad, where);
      ReadFloat(e, "deadZone", a.deadZone, where);
      ReadFloat(e, "sensitivity", a.sensitivity, where);
      ReadFloat(e, "gravity", a.gravity, where);
      ReadBool(e, "snap", a.snap, where);
      // Validate knows nothing of files, so its error is rethrown as a ContentError that carries
      // the file, the list index and the entry's name.
      try {
        Validate(a);
      } catch (const ArgumentError& err) {
        throw ContentError(where + ": " + err.what());
      }
      axes.push_back(std::move(a));
    }
    const json& buttonList = ListOf(doc, "buttons", file);
    for (size_t i = 0; i < buttonList.size(); ++i) {
      const json& e = buttonList[i];
      std::string where = file + ": buttons[" + std::to_string(i) + "]";
      ButtonDefinition b;
      b.name = EntryName(e, where);
      where += " (" + b.name + ")";
      CheckFields(e, {"name", "keys", "gamepadButton"}, where);
      if (!seen.insert("button " + b.name).second) throw ContentError(where + ": defined twice");
      b.keys = ReadNames(e, "keys", where);
      b.gamepadButton = ReadString(e, "gamepadButton", where);
      try {
        Validate(b);
      } catch (const ArgumentError& err) {
        throw ContentError(where + ": " + err.what());
      }
      buttons.push_back(std::move(b));
    }
  } catch (const json::exception& e) {
    throw ContentError(file + ": " + e.what());
  }
  // Each entry has already passed Validate, so the same check inside these calls does not stop the
  // loop halfway. Names defined earlier and absent from this file stay defined.
  for (auto& a : axes) DefineAxis(std::move(a));
  for (auto& b : buttons) DefineButton(std::move(b));
}

// The reference points into the map, so it shows the new contents if the axis is redefined.
const AxisDefinition& Input::RequireAxis(std::string_view name) const {
  auto it = axes_.find(name);
  if (it == axes_.end()) throw ArgumentError("Input Axis " + std::string(name) + " is not setup.");
  return it->second;
}

const ButtonDefinition& Input::RequireButton(std::string_view name) const {
  auto it = buttons_.find(name);
  if (it == buttons_.end()) throw ArgumentError("Input Button " + std::string(name) + " is not setup.");
  return it->second;
}

// ---------------------------------------------------------------- reading

float Input::GamepadValue(const AxisDefinition& a) const {
  if (a.gamepadAxis.empty()) return 0.f;
  auto read = [this](const std::string& axis) {
    auto it = gamepadAxes_.find(axis);
    return it == gamepadAxes_.end() ? 0.f : it->second;
  };
  float v = read(a.gamepadAxis);
  // Two triggers make one axis: right at 0.75 minus left at 0.25 reads 0.5.
  if (!a.gamepadNegativeAxis.empty()) v -= read(a.gamepadNegativeAxis);
  if (a.invertGamepad) v = -v;
  // Clamped before the dead zone, since the difference of two sticks can reach 2 either way.
  v = std::clamp(v, -1.f, 1.f);
  const float m = std::abs(v);
  if (m <= a.deadZone) return 0.f;
  // Rescales what lies beyond the dead zone so the value grows from 0 without a jump. With a dead
  // zone of 0.2, -0.6 becomes (0.6 - 0.2) / 0.8 = 0.5, and copysign makes it -0.5.
  return std::copysign((m - a.deadZone) / (1.f - a.deadZone), v);
}

float Input::GetAxis(std::string_view name) const {
  const AxisDefinition& a = RequireAxis(name);
  // Looked up only after RequireAxis, so an undefined name throws first. An override wins even
  // when it is 0.
  if (auto it = overrides_.find(name); it != overrides_.end()) return it->second;
  auto it = axisValues_.find(name);
  const float keys = it == axisValues_.end() ? 0.f : it->second;
  const float pad = GamepadValue(a);
  // The stronger source wins; they are not added. Keys at 0.5 and a stick at -0.8 give -0.8, and a
  // tie goes to the keys.
  return std::abs(pad) > std::abs(keys) ? pad : keys;
}

bool Input::Held(const ButtonDefinition& b) const {
  for (const auto& k : b.keys)
    if (Lookup(keys_, k)) return true;
  return !b.gamepadButton.empty() && Lookup(gamepadButtons_, b.gamepadButton);
}

// Reads the live flags, so a change fed after BeginFrame shows here at once, while GetButtonDown
// and GetButtonUp wait for the next frame.
bool Input::GetButton(std::string_view name) const {
  return Held(RequireButton(name));
}

bool Input::GetButtonDown(std::string_view name) const {
  // Called only for its exception on an undefined name.
  RequireButton(name);
  return Contains(buttonsDown_, name);
}

bool Input::GetButtonUp(std::string_view name) const {
  RequireButton(name);
  return Contains(buttonsUp_, name);
}

bool Input::GetKey(std::string_view key) const {
  return Lookup(keys_, key);
}

bool Input::GetKeyDown(std::string_view key) const {
  return Contains(keysDown_, key);
}

bool Input::GetKeyUp(std::string_view key) const {
  return Contains(keysUp_, key);
}

// ---------------------------------------------------------------- feeding

void Input::SetKey(std::string_view key, bool held) {
  Feed(keys_, keysPressed_, keysReleased_, key, held);
}

void Input::SetGamepadAxis(std::string_view axis, float value) {
  if (!Contains(GamepadAxisNames(), axis))
    throw ArgumentError("unknown gamepad axis \"" + std::string(axis) + "\"");
  // A value that is not finite is stored as 0, because NaN would pass through the clamp in
  // GamepadValue and reach the game.
  gamepadAxes_[std::string(axis)] = std::isfinite(value) ? value : 0.f;
}

void Input::SetGamepadButton(std::string_view button, bool held) {
  if (!Contains(GamepadButtonNames(), button))
    throw ArgumentError("unknown gamepad button \"" + std::string(button) + "\"");
  Feed(gamepadButtons_, padPressed_, padReleased_, button, held);
}

void Input::OverrideAxis(std::string_view name, float value) {
  RequireAxis(name);
  overrides_[std::string(name)] = std::isfinite(value) ? std::clamp(value, -1.f, 1.f) : 0.f;
}

void Input::ClearOverride(std::string_view name) {
  if (auto it = overrides_.find(name); it != overrides_.end()) overrides_.erase(it);
}

void Input::ClearOverrides() {
  overrides_.clear();
}

void Input::ReleaseAll() {
  // Feed gets a name that is already in the map, so it changes the flag without inserting and the
  // loop's iterator stays valid. The releases become edges at the next BeginFrame.
  for (auto& [k, held] : keys_)
    if (held) Feed(keys_, keysPressed_, keysReleased_, k, false);
  for (auto& [b, held] : gamepadButtons_)
    if (held) Feed(gamepadButtons_, padPressed_, padReleased_, b, false);
  for (auto& [a, v] : gamepadAxes_) v = 0.f;
  // Set straight to 0 rather than left to fall at the gravity rate, so nothing keeps steering
  // after the release.
  for (auto& [a, v] : axisValues_) v = 0.f;
}

// ---------------------------------------------------------------- frame

void Input::BeginFrame(float unscaledSeconds) {
  // A negative or non-finite length counts as no time: eased values stand still, but rates of 0
  // still jump to their target.
  const float dt = std::isfinite(unscaledSeconds) ? std::max(0.f, unscaledSeconds) : 0.f;

  // Must come before the button loop, which looks for tapped keys in keysDown_.
  keysDown_ = std::move(keysPressed_);
  keysUp_ = std::move(keysReleased_);
  // A moved-from set has unspecified contents, so it is emptied explicitly before new changes are
  // collected.
  keysPressed_.clear();
  keysReleased_.clear();

  // A named button goes down when it becomes held by any of its sources, or when one of
  // them was tapped between frames.
  buttonsDown_.clear();
  buttonsUp_.clear();
  Names heldNow;
  for (const auto& [name, b] : buttons_) {
    const bool now = Held(b);
    const bool before = Contains(buttonsLastFrame_, name);
    bool tapped = !b.gamepadButton.empty() && Contains(padPressed_, b.gamepadButton);
    for (const auto& k : b.keys) tapped = tapped || Contains(keysDown_, k);
    // A tap between frames has now and before both false but tapped true, so the button reports
    // down here and up on the next line. A button held at both frames reports neither, even if it
    // was let go and pressed again in between.
    if (!before && (now || tapped)) buttonsDown_.insert(name);
    if (!now && (before || tapped)) buttonsUp_.insert(name);
    if (now) heldNow.insert(name);
  }
  // Replaced only after the loop, which compares each button with the previous frame.
  buttonsLastFrame_ = std::move(heldNow);
  // Cleared after the loop because the tap test reads padPressed_ directly; unlike keys, gamepad
  // buttons have no per-frame edge sets of their own.
  padPressed_.clear();
  padReleased_.clear();

  for (const auto& [name, a] : axes_) {
    bool positive = false;
    bool negative = false;
    for (const auto& k : a.positiveKeys) positive = positive || Lookup(keys_, k);
    for (const auto& k : a.negativeKeys) negative = negative || Lookup(keys_, k);
    // Opposite keys held together cancel to 0, so the value then falls back at the gravity rate.
    const float target = static_cast<float>(positive) - static_cast<float>(negative);
    float& v = axisValues_[name];
    if (target != 0.f) {
      // With snap, a value of -0.6 restarts from 0 when a positive key is pressed. Without it, the
      // value first has to climb back through the negative range.
      if (a.snap && v * target < 0.f) v = 0.f;
      // A sensitivity of 3 and a 0.1 s frame move the value by 0.3. The step of 2 spans the whole
      // range from -1 to 1, so a rate of 0 arrives in one frame.
      v = MoveTowards(v, target, a.sensitivity > 0.f ? a.sensitivity * dt : 2.f);
    } else {
      v = MoveTowards(v, 0.f, a.gravity > 0.f ? a.gravity * dt : 2.f);
    }
  }
}

}  // namespace engine
